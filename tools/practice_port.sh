# shellcheck shell=bash
# Sourced by the scripts that start practice_server with --port 0.
# listening_port OUT PROGRAM: waits up to 5 s for PROGRAM's "PROGRAM: listening on 127.0.0.1:PORT"
# line in OUT and prints the port; returns 1 without it.
listening_port() {
    local out=$1 program=$2 port=
    for _ in $(seq 100); do
        port=$(sed -n "s/^$program: listening on 127\\.0\\.0\\.1:\\([0-9]*\\)\$/\\1/p" "$out")
        [ -n "$port" ] && { echo "$port"; return 0; }
        sleep 0.05
    done
    return 1
}

# practice_port OUT ERR CALLER: waits up to 5 s for the "listening on" line in OUT and prints the
# port; otherwise reports CALLER's failure with the server's errors and returns 1.
practice_port() {
    listening_port "$1" practice_server && return 0
    echo "$3: the practice server did not start" >&2
    cat "$2" >&2
    return 1
}

# practice_scratch: sets work to a fresh temporary folder and server_pid to empty; at exit the
# practice server whose pid the caller put in server_pid is stopped if it still runs, and the
# folder is removed.
practice_scratch() {
    work=$(mktemp -d)
    server_pid=
    trap practice_scratch_cleanup EXIT
}

practice_scratch_cleanup() {
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        kill "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
