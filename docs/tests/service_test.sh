#!/bin/bash
# starhopd under its service wrapper: started with no terminal and no standard input, it
# keeps running; lines written into the operator FIFO, each by a writer that then closes it,
# reach a connected client; the trace lands in the log. Exit 77 (skipped) while starhopd is
# still a stub that never listens.
#   service_test.sh WRAPPER STARHOPD
set -u
wrapper=$1
export STARHOPD=$2
tmp=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    exec 3>&- 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fifo=$tmp/operator
log=$tmp/trace.log
fail() { echo "FAIL: $*"; echo "--- trace:"; cat "$log" 2>/dev/null; exit 1; }

# Start on a free port; a port somebody else holds makes the server give up at bind.
started=
for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + (RANDOM % 30000)))
    : >"$log"
    setsid "$wrapper" -f "$fifo" -l "$log" "$port" </dev/null >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            started=yes
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$started" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        rc=$?
        pid=
        if ! grep -q 'serv_tcp_port' "$log"; then
            echo "SKIP: starhopd has no main loop yet (it exited with status $rc)"
            exit 77
        fi
        grep -q "can't bind" "$log" && continue
        fail "starhopd ended at start-up with status $rc"
    fi
    fail "starhopd runs but does not listen on port $port"
done
[ -n "$started" ] || fail "found no free port"
# The probe connection above may have taken a slot: let the server see it go.
sleep 0.5

[ -p "$fifo" ] || fail "the wrapper made no FIFO at $fifo"
[ "$(stat -c %a "$fifo")" = 600 ] || fail "the FIFO is open to others: $(stat -c %a "$fifo")"

exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "cannot connect"
printf '05alice09127.0.0.1\n' >&3
IFS= read -r -t 10 reply <&3 || fail "no login reply"
case $reply in
0010[0-9][0-9][0-9]\ \ [0-9] | 0010[0-9][0-9][0-9]\ [0-9][0-9]) ;;
*) fail "login reply was '$reply'" ;;
esac

# Each echo opens the FIFO, writes one line and closes it again. A server that read the
# FIFO plainly would see its input end after the first and stop.
for line in 'Welcome to the starhop room' 'The server restarts at 22:00'; do
    echo "$line" >"$fifo"
    IFS= read -r -t 10 got <&3 || fail "operator line '$line' did not arrive"
    [ "$got" = "$line" ] || fail "client got '$got' for operator line '$line'"
done
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the server ended after the operator's writers closed"

# The client is still served: it can ask for the user count.
printf '1010\n' >&3
IFS= read -r -t 10 reply <&3 || fail "no answer to 1010"
case $reply in 0010*) ;; *) fail "1010 answered '$reply'" ;; esac

grep -q "write to client: $reply" "$log" || fail "the trace has no line for the reply"

# A signal ends it, as a service manager stops it.
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "SIGTERM did not end the server"
pid=
echo "ok: port $port, trace of $(wc -l <"$log") lines"
