# Shared by the tests that run the real starhopd under its service wrapper (bash).
#   server_test WRAPPER STARHOPD TEST_PORT
#                              takes the test's programs (sets wrapper, STARHOPD for the
#                              wrapper, TEST_PORT) and a scratch folder tmp, which goes, with
#                              any server still running, when the test ends.
#   start_server WRAPPER DIR   starts it on a free port with DIR/operator and DIR/trace.log;
#                              sets server_pid, port, fifo, log.
#   stop_server                ends it with SIGTERM.
# $TEST_PORT is testkit/'s test_port, which finds free ports and sees what listens (from the
# kernel's table, so no probe connection takes a client slot).

server_test() {
    wrapper=$1
    export STARHOPD=$2
    TEST_PORT=$3
    tmp=$(mktemp -d)
    trap 'stop_server; rm -rf "$tmp"' EXIT
}

start_server() {
    local wrapper=$1 dir=$2 attempt rc
    fifo=$dir/operator
    log=$dir/trace.log
    for attempt in 1 2 3 4 5; do
        port=$("$TEST_PORT" free) || { echo "FAIL: found no free port"; return 1; }
        : >"$log"
        setsid "$wrapper" -f "$fifo" -l "$log" "$port" </dev/null >/dev/null 2>&1 &
        server_pid=$!
        for _ in $(seq 200); do
            "$TEST_PORT" listening "$port" && return 0
            kill -0 "$server_pid" 2>/dev/null || break
            sleep 0.05
        done
        if kill -0 "$server_pid" 2>/dev/null; then
            echo "FAIL: starhopd runs but does not listen on port $port"
            return 1
        fi
        wait "$server_pid"
        rc=$?
        server_pid=
        # Another process may have taken the port between our pick and the server's bind.
        grep -q "can't bind" "$log" && continue
        echo "FAIL: starhopd ended at start-up with status $rc"
        cat "$log"
        return 1
    done
    echo "FAIL: every port tried was taken"
    return 1
}

stop_server() {
    [ -n "${server_pid:-}" ] || return 0
    kill -TERM "$server_pid" 2>/dev/null
    for _ in $(seq 100); do
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$server_pid" 2>/dev/null; then
        kill -KILL "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
        server_pid=
        return 1
    fi
    wait "$server_pid" 2>/dev/null
    server_pid=
    return 0
}
