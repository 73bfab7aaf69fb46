# shellcheck shell=bash
# Sourced by the scripts that start practice_server with --port 0.
# practice_port OUT ERR CALLER: waits up to 5 s for the "listening on" line in OUT and prints the
# port; otherwise reports CALLER's failure with the server's errors and returns 1.
practice_port() {
    local out=$1 err=$2 caller=$3 port=
    for _ in $(seq 100); do
        port=$(sed -n 's/^practice_server: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
        [ -n "$port" ] && { echo "$port"; return 0; }
        sleep 0.05
    done
    echo "$caller: the practice server did not start" >&2
    cat "$err" >&2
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
