#!/bin/bash
# Replays every transcript of the protocol guide against the real starhopd and compares each
# line byte for byte. A transcript is a fenced block right after a "<!-- transcript -->" line;
# in it, "X→S  "..."" is a line client X sends, "S→X  "..."" one it must receive next,
# "op  "..."" a line the operator writes into the console, "X  closes" the end of X's
# connection. Every transcript runs on a fresh server; at its end no client may have anything
# left unread.
#   protocol_examples_test.sh GUIDE WRAPPER STARHOPD TEST_PORT
set -u
guide=$1
. "$(dirname "$0")/server_lib.sh"
server_test "$2" "$3" "$4"

# The transcripts, one file each.
awk -v dir="$tmp" '
    /^<!-- transcript -->/ { want = 1; next }
    want && /^```/ { want = 0; inside = 1; n++; next }
    inside && /^```/ { inside = 0; next }
    inside { print > (dir "/transcript" n) }
' "$guide"
ls "$tmp"/transcript* >/dev/null 2>&1 || { echo "FAIL: no transcripts in $guide"; exit 1; }

# The C string literal of a line, with its escapes turned into bytes; "\n" stays a newline.
literal() {
    local text=${1#*\"}
    text=${text%\"*}
    printf '%b' "$text"
}

status=0
for script in "$tmp"/transcript*; do
    name="transcript $(basename "$script" | tr -dc 0-9)"
    mkdir -p "$script.run"
    start_server "$wrapper" "$script.run" || exit 1
    declare -A fd=()
    failed=
    lineno=0
    while IFS= read -r row; do
        lineno=$((lineno + 1))
        step=${row#"${row%%[![:space:]0-9]*}"}  # without the step number
        if [[ $step =~ ^([A-Z])→S[[:space:]] ]]; then
            who=${BASH_REMATCH[1]}
            if [ -z "${fd[$who]:-}" ]; then
                exec {new}<>"/dev/tcp/127.0.0.1/$port" || { failed="$who cannot connect"; break; }
                fd[$who]=$new
            fi
            literal "$step" >&"${fd[$who]}"
        elif [[ $step =~ ^S→([A-Z])[[:space:]] ]]; then
            who=${BASH_REMATCH[1]}
            want=$(literal "$step"; echo x)
            want=${want%x}
            want=${want%$'\n'}
            while :; do
                line=${want%%$'\n'*}
                if ! IFS= read -r -t 5 got <&"${fd[$who]}"; then
                    failed="line $lineno: $who received nothing, expected '$line'"
                    break 2
                fi
                if [ "$got" != "$line" ]; then
                    failed="line $lineno: $who received '$got', expected '$line'"
                    break 2
                fi
                [ "$want" = "$line" ] && break
                want=${want#*$'\n'}
            done
        elif [[ $step =~ ^op[[:space:]] ]]; then
            literal "$step" >"$fifo"
        elif [[ $step =~ ^([A-Z])[[:space:]]+closes ]]; then
            who=${BASH_REMATCH[1]}
            exec {fd[$who]}>&-
            unset "fd[$who]"
        fi
    done <"$script"
    # Nothing may be left: a reply too many is as wrong as one too few. Each client's next
    # line must be the reply to a 1010 it sends now (a client's replies go out in the order
    # of its requests, and every effect of the transcript's last step has been read).
    if [ -z "$failed" ]; then
        for who in "${!fd[@]}"; do
            printf '1010\n' >&"${fd[$who]}"
            if ! IFS= read -r -t 10 got <&"${fd[$who]}"; then
                failed="$who received no reply to a 1010 after the end of the transcript"
                break
            fi
            if [ "${got:0:4}" != 0010 ] || [ ${#got} -ne 10 ]; then
                failed="$who received '$got' after the end of the transcript"
                break
            fi
        done
    fi
    for who in "${!fd[@]}"; do exec {fd[$who]}>&-; done
    unset fd
    stop_server
    if [ -n "$failed" ]; then
        echo "FAIL ($name): $failed"
        echo "--- trace (last lines):"; tail -40 "$log"
        status=1
    else
        echo "ok: $name"
    fi
done
exit $status
