#!/usr/bin/env bash
# A batch of seeded practice matches, J at a time, and its aggregate:
#   ./batch.sh [-n N] [-j J] [-s FIRST_SEED] [-o DIR] [--commands] [-- PRACTICE_SERVER OPTIONS...]
# Match i plays seed FIRST_SEED + i - 1 into DIR/seed-SEED through tools/practice_match.sh (the
# sample coach against the practice server, synchronous, each on a free loopback port of its own;
# the match's report page and result.txt); a progress line tells the matches done, the time
# elapsed and the estimated time left. Then batch_report merges DIR/seed-*/result.txt into
# DIR/aggregate.json, DIR/aggregate.csv and the batch's page DIR/report.html.
# --commands prints the independent command of each match, then the aggregate step, and runs
# nothing: a scheduler runs those (see the README).
# Defaults: N 10, J the number of cores, FIRST_SEED 1, DIR batch-results.
# Environment: MARL_BIN, the folder of the programs; without it the project is built first and
# build/bin is used.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

matches=10 jobs=$(nproc) first=1 out=batch-results commands=no
while [ "$#" -gt 0 ]; do
    case $1 in
        -n) matches=$2; shift 2 ;;
        -j) jobs=$2; shift 2 ;;
        -s) first=$2; shift 2 ;;
        -o) out=$2; shift 2 ;;
        --commands) commands=yes; shift ;;
        --) shift; break ;;
        *) echo "batch.sh: unknown option $1 (see the head of batch.sh)" >&2; exit 2 ;;
    esac
done
case "$matches$jobs$first" in
    *[!0-9]*) echo "batch.sh: -n, -j and -s take whole numbers" >&2; exit 2 ;;
esac
[ "$jobs" -ge 1 ] || { echo "batch.sh: -j must be at least 1" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ -z "${MARL_BIN:-}" ]; then
    if [ "$commands" = no ]; then
        tools/install_deps.sh
        tools/build.sh build
    fi
    MARL_BIN=$root/build/bin
fi
export MARL_BIN

# The command of match number i (from 0), as one line of shell.
match_command() {
    local seed=$((first + $1))
    printf 'MARL_BIN=%q %q %q %q' "$MARL_BIN" "$root/tools/practice_match.sh" "$seed" "$out/seed-$seed"
    [ "$#" -lt 2 ] || printf ' %q' "${@:2}"
    printf '\n'
}

if [ "$commands" = yes ]; then
    for ((i = 0; i < matches; i++)); do match_command "$i" "$@"; done
    printf '%q --out %q %s\n' "$MARL_BIN/batch_report" "$out" "$out/seed-*/result.txt"
    exit 0
fi

start=$(date +%s)
done_count=0 failed=0 running=0
progress() {
    local elapsed=$(($(date +%s) - start)) left="?"
    [ "$done_count" -eq 0 ] || left=$((elapsed * (matches - done_count) / done_count))
    local line
    line=$(printf '%d/%d matches done, %d s elapsed, about %s s left' "$done_count" "$matches" "$elapsed" "$left")
    if [ -t 1 ]; then printf '\r%s ' "$line"; else printf '%s\n' "$line"; fi
}
finish_one() {
    wait -n || failed=$((failed + 1))
    running=$((running - 1))
    done_count=$((done_count + 1))
    progress
}

echo "Batch: $matches practice matches, seeds $first to $((first + matches - 1)), $jobs at a time, into $out"
progress
for ((i = 0; i < matches; i++)); do
    while [ "$running" -ge "$jobs" ]; do finish_one; done
    seed=$((first + i))
    rm -rf "$out/seed-$seed"
    tools/practice_match.sh "$seed" "$out/seed-$seed" "$@" >"$out/seed-$seed.log" 2>&1 &
    running=$((running + 1))
done
while [ "$done_count" -lt "$matches" ]; do finish_one; done
[ ! -t 1 ] || echo

results=()
for ((i = 0; i < matches; i++)); do
    result=$out/seed-$((first + i))/result.txt
    if [ -f "$result" ]; then results+=("$result"); else echo "batch.sh: no result from $result (see its .log)" >&2; fi
done
[ "${#results[@]}" -eq 0 ] || "$MARL_BIN/batch_report" --out "$out" "${results[@]}"
echo "Batch done in $(($(date +%s) - start)) s; $failed of $matches matches failed; report: $out/report.html"
[ "$failed" -eq 0 ]
