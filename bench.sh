#!/usr/bin/env bash
# Builds the project (Release) and measures it:
#  - the micro-benchmarks (marl_bench, Google Benchmark), repeated, medians
#    quoted; every repetition goes to bench/results.json;
#  - heap allocations per step in steady state (marl_alloc_bench);
#  - a whole-match replay: a full match of 6000 cycles is recorded with the
#    practice server (synchronous mode, fixed seed) and the coach's offline
#    logging into a temporary folder, then `sample_coach --offline_client_mode`
#    replays it as a whole process, several runs, with its peak memory; the
#    same file read and split into lines alone (marl_read_lines) is the floor.
# Prints a table of medians against the targets.
#
# Environment: BENCH_BUILD_DIR (default build), BENCH_REPETITIONS (default 5),
# BENCH_RUNS (replay and floor runs, default 7), BENCH_SEED (default 1).
# Timings on a shared machine are noisy: wall-clock times include the wait for
# a free core, CPU times do not; compare runs made at quiet moments.
set -euo pipefail
cd "$(dirname "$0")"
. tools/practice_port.sh

build=${BENCH_BUILD_DIR:-build}
repetitions=${BENCH_REPETITIONS:-5}
runs=${BENCH_RUNS:-7}
seed=${BENCH_SEED:-1}
bin=$build/bin

tools/install_deps.sh
tools/build.sh "$build"

work=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        kill "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The median of the numbers on standard input, one per line.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Sets the variable named $1 to "ok" when $2 < $3, else to "MISSED" and
# records the miss under the label $4.
missed=()
judge() {
    if awk -v a="$2" -v b="$3" 'BEGIN { exit !(a < b) }'; then
        printf -v "$1" ok
    else
        printf -v "$1" MISSED
        missed+=("$4")
    fi
}

echo "== Micro-benchmarks ($repetitions repetitions, medians; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
"$bin/marl_bench" --benchmark_repetitions="$repetitions" --benchmark_display_aggregates_only=true \
    --benchmark_format=console --benchmark_out=bench/results.json --benchmark_out_format=json

# NAME -> "real_ns cpu_ns" of its median in the JSON file.
bench_median() {
    awk -v want="\"$1_median\"," '
        $1 == "\"name\":" { found = ($2 == want) }
        found && $1 == "\"real_time\":" { real = $2 }
        found && $1 == "\"cpu_time\":" { cpu = $2 }
        found && $1 == "\"time_unit\":" {
            unit = $2; gsub(/[",]/, "", unit); gsub(/,/, "", real); gsub(/,/, "", cpu)
            f = (unit == "us") ? 1000 : (unit == "ms") ? 1000000 : 1
            print real * f, cpu * f; exit
        }' bench/results.json
}

echo
echo "== Heap allocations in steady state"
alloc_status=0
"$bin/marl_alloc_bench" | tee "$work/alloc.txt" || alloc_status=$?

echo
echo "== Recording a full match (6000 cycles, seed $seed, synchronous mode)"
"$bin/practice_server" --port 0 --synch --seed "$seed" --half_time 3000 --idle_timeout 10 \
    >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
port=$(practice_port "$work/server.out" "$work/server.err" bench.sh) || exit 1
coach_options=(--team_name VELDOR_base --use_team_graphic true --log_dir "$work")
timeout 300 "$bin/sample_coach" "${coach_options[@]}" --host 127.0.0.1 --port "$port" --offline_logging \
    >"$work/online.out" 2>"$work/online.err"
wait "$server_pid" || true
server_pid=
log=$work/VELDOR_base-coach.ocl
last_cycle=$(awk '$1 == "(see_global" || $1 == "(hear" { if ($2 + 0 > c) c = $2 + 0 } END { print c + 0 }' "$log")
if [ "$last_cycle" -lt 6000 ]; then
    echo "bench.sh: the recording ends at cycle $last_cycle, before 6000" >&2
    exit 1
fi
lines=$(grep -c . "$log")
mib=$(awk -v b="$(stat -c %s "$log")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo "recording: $lines lines, $mib MiB, cycles 0 to $last_cycle; $(sed -n 's/^practice_server: final score/final score/p' "$work/server.out")"

echo
echo "== Whole-match replay and floor ($runs runs each)"
: >"$work/replay.txt"
: >"$work/floor.txt"
for _ in $(seq "$runs"); do
    "$bin/marl_measure" "$work/one.txt" "$bin/sample_coach" "${coach_options[@]}" --offline_client_mode \
        >"$work/replay.out" 2>"$work/replay.err"
    cat "$work/one.txt" >>"$work/replay.txt"
    "$bin/marl_measure" "$work/one.txt" "$bin/marl_read_lines" "$log" >/dev/null
    cat "$work/one.txt" >>"$work/floor.txt"
done
if ! cmp -s "$work/replay.out" "$work/online.out"; then
    echo "bench.sh: warning: the replay's output differs from the online run's" >&2
fi
echo "replay (elapsed user system max_rss_kib):"; sed 's/^/  /' "$work/replay.txt"
echo "floor  (elapsed user system max_rss_kib):"; sed 's/^/  /' "$work/floor.txt"

replay_s=$(awk '{ print $1 }' "$work/replay.txt" | median)
replay_cpu_s=$(awk '{ print $2 + $3 }' "$work/replay.txt" | median)
replay_rss_kib=$(awk '{ print $4 }' "$work/replay.txt" | median)
floor_s=$(awk '{ print $1 }' "$work/floor.txt" | median)
floor_cpu_s=$(awk '{ print $2 + $3 }' "$work/floor.txt" | median)
ratio=$(awk -v a="$replay_s" -v b="$floor_s" 'BEGIN { printf "%.1f", a / b }')
ratio_cpu=$(awk -v a="$replay_cpu_s" -v b="$floor_cpu_s" 'BEGIN { printf "%.1f", (b > 0) ? a / b : 0 }')
rss_mib=$(awk -v k="$replay_rss_kib" 'BEGIN { printf "%.1f", k / 1024 }')

read -r _ full_cpu < <(bench_median BM_GlobalViewParseUpdateAnalyzer)
judge full_verdict "$full_cpu" 5000 "full view with the analyzer under 5 us"
judge replay_verdict "$replay_s" 0.5 "replay under 0.5 s"
judge ratio_verdict "$ratio" 20 "replay within 20x the floor"
judge rss_verdict "$rss_mib" 16 "peak memory under 16 MiB"
us() { awk -v ns="$1" 'BEGIN { printf "%.2f us", ns / 1000 }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.1f ms", s * 1000 }'; }
allocs() { awk -v want="$1" 'index($0, want) == 1 { print $(NF - 3) }' "$work/alloc.txt"; }
alloc_view=$(allocs "global view parse + world update + analyzer")
alloc_cycle=$(allocs "agent dispatch of a match cycle")
alloc_verdict=ok
if [ "$alloc_status" -ne 0 ]; then alloc_verdict=MISSED; missed+=("no allocations per view"); fi

echo
echo "== Summary (medians; this machine, Release; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
{
    printf '| Measure | Wall clock | CPU | Target | Result |\n'
    printf '|---|---|---|---|---|\n'
    for name in BM_GlobalViewParseV7 BM_GlobalViewParseV6 BM_GlobalViewParseUpdateV7 BM_WorldUpdateAnalyzer \
                BM_GlobalViewParseUpdateAnalyzer BM_AgentDispatchSeeGlobal BM_AgentDispatchMatchCycle \
                BM_HearThreeSubMessages BM_ServerParamNamed BM_PlayerParamNamed BM_PlayerTypeNamed; do
        read -r real cpu < <(bench_median "$name") || continue
        if [ "$name" = BM_GlobalViewParseUpdateAnalyzer ]; then
            printf '| %s | %s | %s | < 5 us | %s |\n' "$name" "$(us "$real")" "$(us "$cpu")" "$full_verdict"
        else
            printf '| %s | %s | %s | | |\n' "$name" "$(us "$real")" "$(us "$cpu")"
        fi
    done
    printf '| heap allocations per view + world update + analyzer step | %s | | 0 | %s |\n' \
        "$alloc_view" "$alloc_verdict"
    printf '| heap allocations per match cycle through the agent (view, two say messages, think) | %s | | 0 | %s |\n' \
        "$alloc_cycle" "$alloc_verdict"
    printf '| whole-match replay (%s lines, %s MiB) | %s | %s | < 500 ms | %s |\n' "$lines" "$mib" \
        "$(ms "$replay_s")" "$(ms "$replay_cpu_s")" "$replay_verdict"
    printf '| floor: read and split into lines | %s | %s | | |\n' "$(ms "$floor_s")" "$(ms "$floor_cpu_s")"
    printf '| replay / floor | %sx | %sx | < 20x | %s |\n' "$ratio" "$ratio_cpu" "$ratio_verdict"
    printf '| peak resident memory of the replaying coach | %s MiB | | < 16 MiB | %s |\n' "$rss_mib" "$rss_verdict"
}
echo
echo "The 5 us target is judged on CPU time, which a busy machine inflates less than wall-clock time; the replay on wall-clock time."
if [ ${#missed[@]} -eq 0 ]; then
    echo "All targets met."
else
    echo "Targets missed: ${missed[*]}"
fi
