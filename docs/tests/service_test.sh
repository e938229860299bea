#!/bin/bash
# starhopd under its service wrapper: started with no terminal and no standard input, it
# keeps running; lines written into the operator FIFO, each by a writer that then closes it,
# reach a connected client; the trace lands in the log; SIGTERM ends it.
#   service_test.sh WRAPPER STARHOPD TEST_PORT
set -u
. "$(dirname "$0")/server_lib.sh"
server_test "$1" "$2" "$3"
fail() { echo "FAIL: $*"; echo "--- trace:"; tail -50 "$log" 2>/dev/null; exit 1; }

start_server "$wrapper" "$tmp" || exit 1

[ -p "$fifo" ] || fail "the wrapper made no FIFO at $fifo"
[ "$(stat -c %a "$fifo")" = 600 ] || fail "the FIFO is open to others: $(stat -c %a "$fifo")"

exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "cannot connect"
printf '05alice09127.0.0.1\n' >&3
IFS= read -r -t 10 reply <&3 || fail "no login reply"
[ "$reply" = '0010001  1' ] || fail "login reply was '$reply'"

# Each echo opens the FIFO, writes one line and closes it again. A server that read the
# FIFO plainly would see its input end after the first and stop.
for line in 'Welcome to the starhop room' 'The server restarts at 22:00'; do
    echo "$line" >"$fifo"
    IFS= read -r -t 10 got <&3 || fail "operator line '$line' did not arrive"
    [ "$got" = "$line" ] || fail "client got '$got' for operator line '$line'"
done

# The client is still served after the writers have gone: a server that took their close for
# the end of its input would have ended before this request (operator input is read first).
printf '1010\n' >&3
IFS= read -r -t 10 reply <&3 || fail "no answer to 1010: the server ended after the operator's writers closed"
[ "$reply" = '0010001  1' ] || fail "1010 answered '$reply'"
kill -0 "$server_pid" 2>/dev/null || fail "the server ended after the operator's writers closed"

grep -q "write to client: 0010001  1" "$log" || fail "the trace has no line for the reply"

stop_server || fail "SIGTERM did not end the server"
echo "ok: port $port, trace of $(wc -l <"$log") lines"
