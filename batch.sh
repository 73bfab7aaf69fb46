#!/usr/bin/env bash
# A batch of seeded practice matches, J at a time, and its aggregate:
#   ./batch.sh [-n N] [-j J] [-s FIRST_SEED] [-o DIR] [--commands] [-- PRACTICE_SERVER OPTIONS...]
# Match i plays seed FIRST_SEED + i - 1 into DIR/seed-SEED through tools/practice_match.sh (the
# sample coach against the practice server, synchronous, each on a free loopback port of its own;
# the match's report page and result.txt); a progress line tells the matches done, the time
# elapsed and the estimated time left. Then batch_report merges the result.txt of this batch's
# seeds (never those other batches left in DIR) into DIR/aggregate.json, DIR/aggregate.csv and the
# batch's page DIR/report.html, which links each match's page.
# --commands prints the independent command of each match, then the aggregate step, and runs
# nothing: a scheduler runs those (see the README).
# Defaults: N 10, J the number of cores, FIRST_SEED 1, DIR batch-results.
# Environment: MARL_BIN, the folder of the programs; without it the programs a batch runs are
# built first (no tests, no benchmarks) and build/bin is used.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

usage() {
    echo "batch.sh: $1" >&2
    echo "usage: ./batch.sh [-n N] [-j J] [-s FIRST_SEED] [-o DIR] [--commands] [-- PRACTICE_SERVER OPTIONS...]" >&2
    exit 2
}
matches=10 jobs=$(nproc) first=1 out=batch-results commands=no
while [ "$#" -gt 0 ]; do
    case $1 in
        -n | -j | -s | -o)
            [ "$#" -ge 2 ] || usage "$1 needs a value"
            case $1 in -n) matches=$2 ;; -j) jobs=$2 ;; -s) first=$2 ;; -o) out=$2 ;; esac
            shift 2 ;;
        --commands) commands=yes; shift ;;
        --) shift; break ;;
        *) usage "unknown option $1" ;;
    esac
done
for value in "$matches" "$jobs" "$first"; do
    case $value in '' | *[!0-9]*) usage "-n, -j and -s take whole numbers" ;; esac
done
[ "$matches" -ge 1 ] || usage "-n must be at least 1"
[ "$jobs" -ge 1 ] || usage "-j must be at least 1"
[ -n "$out" ] || usage "-o needs a folder"
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ -z "${MARL_BIN:-}" ]; then
    if [ "$commands" = no ]; then
        tools/install_deps.sh
        # only what a match and the aggregate run: no tests, no benchmarks
        tools/build.sh build --target sample_coach practice_server match_report batch_report
    fi
    MARL_BIN=$root/build/bin
fi
export MARL_BIN

# The result file of every match of this batch, in seed order: only these are merged, never
# the files another batch left in the same folder.
result_files=()
for ((i = 0; i < matches; i++)); do result_files+=("$out/seed-$((first + i))/result.txt"); done

# The command of match number i (from 0), as one line of shell.
match_command() {
    local seed=$((first + $1))
    printf 'MARL_BIN=%q %q %q %q' "$MARL_BIN" "$root/tools/practice_match.sh" "$seed" "$out/seed-$seed"
    [ "$#" -lt 2 ] || printf ' %q' "${@:2}"
    printf '\n'
}

if [ "$commands" = yes ]; then
    for ((i = 0; i < matches; i++)); do match_command "$i" "$@"; done
    # a failed match leaves no result file: batch_report names it and merges the others
    printf '%q --out %q --allow_missing' "$MARL_BIN/batch_report" "$out"
    printf ' %q' "${result_files[@]}"
    printf '\n'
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
for result in "${result_files[@]}"; do
    if [ -f "$result" ]; then results+=("$result"); else echo "batch.sh: no result from $result (see its .log)" >&2; fi
done
if [ "${#results[@]}" -eq 0 ]; then
    rm -f "$out/report.html" "$out/aggregate.json" "$out/aggregate.csv"  # none of them would be this batch's
    echo "Batch done in $(($(date +%s) - start)) s; all $matches matches failed; no report" >&2
    exit 1
fi
"$MARL_BIN/batch_report" --out "$out" "${results[@]}"
echo "Batch done in $(($(date +%s) - start)) s; $failed of $matches matches failed; report: $out/report.html"
[ "$failed" -eq 0 ]
