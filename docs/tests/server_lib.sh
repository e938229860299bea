# Shared by the tests that run the real starhopd under its service wrapper (bash).
#   start_server WRAPPER DIR   starts it on a free port with DIR/operator and DIR/trace.log;
#                              sets server_pid, port, fifo, log. Exits 77 while starhopd is
#                              still a stub that never listens.
#   stop_server                ends it with SIGTERM.

ulimit -c 0  # a server that aborts (a port taken at bind) leaves no core behind

# True when something listens on TCP port $1 (read from the kernel, so no probe connection
# takes a client slot).
listening() {
    local hex
    hex=$(printf '%04X' "$1")
    awk -v p=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == p { found = 1 }
                      END { exit !found }' /proc/net/tcp
}

start_server() {
    local wrapper=$1 dir=$2 attempt rc
    fifo=$dir/operator
    log=$dir/trace.log
    for attempt in 1 2 3 4 5 6 7 8; do
        port=$((20000 + (RANDOM % 30000)))
        listening "$port" && continue
        : >"$log"
        setsid "$wrapper" -f "$fifo" -l "$log" "$port" </dev/null >/dev/null 2>&1 &
        server_pid=$!
        for _ in $(seq 100); do
            listening "$port" && return 0
            kill -0 "$server_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$server_pid" 2>/dev/null; then
            echo "FAIL: starhopd runs but does not listen on port $port"
            return 1
        fi
        wait "$server_pid"
        rc=$?
        server_pid=
        if ! grep -q 'serv_tcp_port' "$log"; then
            echo "SKIP: starhopd has no main loop yet (it exited with status $rc)"
            exit 77
        fi
        grep -q "can't bind" "$log" && continue
        echo "FAIL: starhopd ended at start-up with status $rc"
        cat "$log"
        return 1
    done
    echo "FAIL: found no free port"
    return 1
}

stop_server() {
    [ -n "${server_pid:-}" ] || return 0
    kill -TERM "$server_pid" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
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
