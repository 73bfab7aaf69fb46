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
