#!/usr/bin/env bash
# Builds the project (Release) and measures it against its targets, in four sections:
#   ./bench.sh [SECTION...]      SECTION: micro, alloc, replay, batch; none: all four
# e.g. `./bench.sh batch` runs the batch section alone. The table and bench/results.json then hold
# the figures of the sections run.
#  - micro: the micro-benchmarks (marl_bench, Google Benchmark), repeated, CPU-time
#    medians, each budget a ratio to the floor measured in the same run (the
#    same view read once, its separators counted): parse of a full global
#    view (protocol 13, and 19 with its foul and card marks) at most 3.5 x the floor; parse + world update + analyzer step (ten
#    opponents under analysis, every type a candidate) + the own players'
#    stamina model at most 11 x the floor;
#  - alloc: heap allocations per step in steady state (marl_alloc_bench): 0 per
#    view, per heard message and per agent cycle;
#  - replay: whole-match replays as whole processes: a full match of 6000 cycles
#    recorded with the practice server (synchronous mode, fixed seed) and the
#    coach's offline logging, and every recording of the real server found in
#    BENCH_REAL_MATCHES (each FOLDER/VELDOR_base-coach.ocl.gz, unpacked).
#    Each is replayed with `sample_coach --offline_client_mode`, and the same
#    file is read by `wc -l` and by the project's own floor (marl_read_lines:
#    read and split into lines, nothing else), in alternation, BENCH_RUNS
#    times each; the best run of each is kept. Targets: the replay at most
#    5 x `wc -l` on the same file, peak resident memory at most 8 MiB;
#  - batch: a batch of BENCH_BATCH_MATCHES seeded practice matches (batch.sh) with J = 1 and
#    J = 2: J = 2 at most 0.7 of the time of J = 1 on two cores, no wrong determination, and the
#    aggregate equal to the per-match result files. Why 0.7 and not a half: a match is CPU-bound
#    (0.38 s of CPU per 600-cycle match, 43 % of it in the kernel: datagrams, process starts; on
#    a quiet machine it kept about 1.1 cores busy at J = 1, and two at once cost some 15 % more
#    CPU), so two cores give at best 1.1 x 1.15 / 2 = 0.63. Measured: 0.68 on a quiet machine,
#    0.66 at load average 3. Neither program busy-waits: in a 600-cycle match the server blocks in
#    907 polls and the coach in 831 selects, about 1.4 waits per cycle, each ended by the next
#    datagram.
# Prints a table of every figure with its target and writes bench/results.json; exits with status 1
# when a target is missed (after the table and the file), 0 when all are met.
# one entry per measure (name, median, target, unit, statistic); target is
# null where there is none, and "median" holds the figure the statistic names.
#
# Environment: BENCH_BUILD_DIR (default build), BENCH_REPETITIONS (default 5),
# BENCH_RUNS (replay runs per recording, default 7), BENCH_SEED (default 1),
# BENCH_REAL_MATCHES (default ../shared/real-matches; skipped when absent), BENCH_BATCH_MATCHES
# (default 20).
# Timings on a shared machine are noisy: CPU times are steadier than wall-clock
# times, which include the wait for a free core; compare runs made at quiet
# moments.
set -euo pipefail
cd "$(dirname "$0")"
. tools/practice_port.sh

all_sections=(micro alloc replay batch)
sections=("$@")
[ ${#sections[@]} -gt 0 ] || sections=("${all_sections[@]}")
for section in "${sections[@]}"; do
    case " ${all_sections[*]} " in
        *" $section "*) ;;
        *) echo "usage: $0 [SECTION...]; SECTION is one of: ${all_sections[*]} (none: all)" >&2; exit 2 ;;
    esac
done
# Whether the section named was asked for.
wanted() {
    case " ${sections[*]} " in *" $1 "*) return 0 ;; *) return 1 ;; esac
}

build=${BENCH_BUILD_DIR:-build}
repetitions=${BENCH_REPETITIONS:-5}
runs=${BENCH_RUNS:-7}
seed=${BENCH_SEED:-1}
real_matches=${BENCH_REAL_MATCHES:-../shared/real-matches}
batch_matches=${BENCH_BATCH_MATCHES:-20}
bin=$build/bin

tools/install_deps.sh
tools/build.sh "$build"

practice_scratch

# The median of the numbers on standard input, one per line.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The least of the numbers on standard input, one per line.
least() {
    sort -g | head -n 1
}

# Every measure, one line each: name value target unit statistic against
# (target "-" when there is none; statistic and against with "_" for blanks).
measures=$work/measures.txt
: >"$measures"
measure() {
    printf '%s %s %s %s %s %s\n' "$1" "$2" "$3" "$4" "${5// /_}" "${6// /_}" >>"$measures"
}

if wanted micro; then
    echo "== Micro-benchmarks ($repetitions repetitions, medians; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
    "$bin/marl_bench" --benchmark_repetitions="$repetitions" --benchmark_display_aggregates_only=true \
        --benchmark_format=console --benchmark_out="$work/micro.json" --benchmark_out_format=json

    # NAME -> "real_ns cpu_ns" of its median in the JSON file (of its one run
    # when there is a single repetition).
    bench_median() {
        local suffix=_median
        [ "$repetitions" -gt 1 ] || suffix=
        awk -v want="\"$1$suffix\"," '
            $1 == "\"name\":" { found = ($2 == want) }
            found && $1 == "\"real_time\":" { real = $2 }
            found && $1 == "\"cpu_time\":" { cpu = $2 }
            found && $1 == "\"time_unit\":" {
                unit = $2; gsub(/[",]/, "", unit); gsub(/,/, "", real); gsub(/,/, "", cpu)
                f = (unit == "us") ? 1000 : (unit == "ms") ? 1000000 : 1
                print real * f, cpu * f; exit
            }' "$work/micro.json"
    }

    # Micro-benchmarks: CPU time, the steadier figure on a shared machine. No absolute budget: the
    # same binary's parse has been seen from 0.82 to 1.46 us on this shared machine. The budgets are
    # ratios to the floor measured in the same run (BM_GlobalViewReadFloor: the same view read
    # once, its separators counted), which the machine's speed and load cancel out of.
    micro_floor=BM_GlobalViewReadFloor
    # The ratios are the former absolute budgets (0.8 and 2.5 us) over the floor's 0.23 us on the
    # development machine, rounded: 3.5 and 11. Measured: 3.3 and 9.3, the same to 1 % in runs at
    # load average 5, where the absolute parse time went from 0.76 to 0.77 us and has been seen up
    # to 1.46 us.
    micro_ratio_targets=(BM_GlobalViewParseV7=3.5 BM_GlobalViewParseV19=3.5 BM_GlobalViewParseUpdateAnalyzer=11)
    declare -A micro_against=(
        [BM_GlobalViewReadFloor]="the full_v7 fixture view read once, its separators counted"
        [BM_GlobalViewParseV7]="the full_v7 fixture view, 22 players"
        [BM_GlobalViewParseV19]="the full_v19 fixture view, 22 players, foul and card marks"
        [BM_GlobalViewParseV6]="the full_v6 fixture view, 22 players"
        [BM_GlobalViewParseUpdateV7]="the full_v7 fixture view, no analysis"
        [BM_WorldUpdateAnalyzer]="circular play: ten opponents under analysis, every type a candidate"
        [BM_GlobalViewParseUpdateAnalyzer]="circular play: ten opponents under analysis, every type a candidate"
        [BM_AgentDispatchSeeGlobal]="circular play through CoachAgent::parse"
        [BM_AgentDispatchMatchCycle]="circular play: view, two say messages, think"
        [BM_HearThreeSubMessages]="a teammate's say with three sub-messages"
    )
    read -r _ floor_cpu < <(bench_median "$micro_floor") || floor_cpu=0
    for name in "$micro_floor" BM_GlobalViewParseV7 BM_GlobalViewParseV19 BM_GlobalViewParseV6 BM_GlobalViewParseUpdateV7 BM_WorldUpdateAnalyzer \
                BM_GlobalViewParseUpdateAnalyzer BM_AgentDispatchSeeGlobal BM_AgentDispatchMatchCycle \
                BM_HearThreeSubMessages BM_ServerParamNamed BM_PlayerParamNamed BM_PlayerTypeNamed; do
        read -r _ cpu < <(bench_median "$name") || continue
        measure "$name" "$(awk -v ns="$cpu" 'BEGIN { printf "%.3f", ns / 1000 }')" - us \
            "median of $repetitions repetitions, CPU time" "${micro_against[$name]:-fixture messages}"
        for t in "${micro_ratio_targets[@]}"; do
            [ "${t%%=*}" = "$name" ] || continue
            measure "${name}_over_floor" "$(awk -v a="$cpu" -v b="$floor_cpu" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 1e9 }')" \
                "${t#*=}" ratio "medians of $repetitions repetitions, CPU time" \
                "${micro_against[$name]:-fixture messages}, over the floor"
        done
    done
fi

if wanted alloc; then
    echo
    echo "== Heap allocations in steady state"
    alloc_status=0
    "$bin/marl_alloc_bench" | tee "$work/alloc.txt" || alloc_status=$?
    allocs() { awk -v want="$1" 'index($0, want) == 1 { print $(NF - 3) }' "$work/alloc.txt"; }
    for pair in "allocations_per_view=global view parse + world update + analyzer" \
                "allocations_per_v19_view_parse=global view parse, v19 marks" \
                "allocations_per_heard_teammate_message=agent dispatch of a teammate's say" \
                "allocations_per_heard_opponent_message=agent dispatch of an opponent's say" \
                "allocations_per_agent_cycle=agent dispatch of a match cycle"; do
        measure "${pair%%=*}" "$(allocs "${pair#*=}")" 0 allocations "per step over many steps" "${pair#*=}"
    done
    if [ "$alloc_status" -ne 0 ]; then
        echo "bench.sh: marl_alloc_bench reported a miss or an invalid count" >&2
    fi
fi

if wanted replay; then
    echo
    echo "== Recording a full match (6000 cycles, seed $seed, synchronous mode)"
    "$bin/practice_server" --port 0 --synch --seed "$seed" --half_time 3000 --idle_timeout 10 \
        >"$work/server.out" 2>"$work/server.err" &
    server_pid=$!
    port=$(practice_port "$work/server.out" "$work/server.err" bench.sh) || exit 1
    mkdir "$work/practice"
    coach_options=(--team_name VELDOR_base --use_team_graphic true)
    timeout 300 "$bin/sample_coach" "${coach_options[@]}" --log_dir "$work/practice" \
        --host 127.0.0.1 --port "$port" --offline_logging \
        >"$work/online.out" 2>"$work/online.err"
    wait "$server_pid" || true
    server_pid=
    log=$work/practice/VELDOR_base-coach.ocl
    last_cycle=$(awk '$1 == "(see_global" || $1 == "(hear" { if ($2 + 0 > c) c = $2 + 0 } END { print c + 0 }' "$log")
    if [ "$last_cycle" -lt 6000 ]; then
        echo "bench.sh: the recording ends at cycle $last_cycle, before 6000" >&2
        exit 1
    fi
    echo "recording: cycles 0 to $last_cycle; $(sed -n 's/^practice_server: final score/final score/p' "$work/server.out")"

    recordings=(practice)
    if [ -d "$real_matches" ]; then
        for gz in "$real_matches"/*/VELDOR_base-coach.ocl.gz; do
            [ -f "$gz" ] || continue
            name=$(basename "$(dirname "$gz")")
            mkdir "$work/$name"
            gzip -dc "$gz" >"$work/$name/VELDOR_base-coach.ocl"
            recordings+=("$name")
        done
    else
        echo "bench.sh: no recordings of the real server in $real_matches; only the practice match is replayed" >&2
    fi

    # Runs PROGRAM... under marl_measure and appends "elapsed user system max_rss_kib" to FILE.
    timed() {
        local file=$1; shift
        "$bin/marl_measure" "$work/one.txt" "$@"
        cat "$work/one.txt" >>"$file"
    }

    echo
    echo "== Whole-match replays against wc -l and the floor ($runs runs each, in alternation, best run kept)"
    for name in "${recordings[@]}"; do
        dir=$work/$name
        file=$dir/VELDOR_base-coach.ocl
        : >"$dir/replay.txt"; : >"$dir/wc.txt"; : >"$dir/floor.txt"
        for _ in $(seq "$runs"); do
            timed "$dir/replay.txt" "$bin/sample_coach" "${coach_options[@]}" --log_dir "$dir" --offline_client_mode \
                >"$dir/replay.out" 2>"$dir/replay.err"
            timed "$dir/wc.txt" wc -l "$file" >/dev/null
            timed "$dir/floor.txt" "$bin/marl_read_lines" "$file" >/dev/null
        done
        if [ "$name" = practice ] && ! cmp -s "$dir/replay.out" "$work/online.out"; then
            echo "bench.sh: warning: the replay's output differs from the online run's" >&2
        fi

        replay_s=$(awk '{ print $1 }' "$dir/replay.txt" | least)
        wc_s=$(awk '{ print $1 }' "$dir/wc.txt" | least)
        floor_s=$(awk '{ print $1 }' "$dir/floor.txt" | least)
        replay_cpu_s=$(awk '{ print $2 + $3 }' "$dir/replay.txt" | least)
        wc_cpu_s=$(awk '{ print $2 + $3 }' "$dir/wc.txt" | least)
        rss_kib=$(awk '{ print $4 }' "$dir/replay.txt" | sort -g | tail -n 1)
        lines=$(wc -l <"$file")
        mib=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1048576 }')
        against="$name: $lines lines, $mib MiB"
        ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
        ms() { awk -v s="$1" 'BEGIN { printf "%.2f", s * 1000 }'; }
        echo "$against"
        echo "  replay (elapsed user system max_rss_kib):"; sed 's/^/    /' "$dir/replay.txt"
        echo "  wc -l:"; sed 's/^/    /' "$dir/wc.txt"
        echo "  floor:"; sed 's/^/    /' "$dir/floor.txt"
        measure "replay_${name}_over_wc" "$(ratio "$replay_s" "$wc_s")" 5 ratio "best of $runs, wall clock" "$against"
        measure "replay_${name}_over_floor" "$(ratio "$replay_s" "$floor_s")" - ratio "best of $runs, wall clock" "$against"
        measure "replay_${name}_over_wc_cpu" "$(ratio "$replay_cpu_s" "$wc_cpu_s")" - ratio "best of $runs, CPU time" "$against"
        measure "replay_${name}" "$(ms "$replay_s")" - ms "best of $runs, wall clock" "$against"
        measure "wc_${name}" "$(ms "$wc_s")" - ms "best of $runs, wall clock" "$against"
        measure "floor_${name}" "$(ms "$floor_s")" - ms "best of $runs, wall clock" "$against"
        measure "replay_${name}_peak_rss" "$(awk -v k="$rss_kib" 'BEGIN { printf "%.2f", k / 1024 }')" 8 MiB \
            "largest of $runs" "$against"
    done
fi

if wanted batch; then
    batch_ratio_target=0.7  # see the head of this file for why not 0.5
    echo
    echo "== A batch of $batch_matches practice matches (batch.sh), one at a time and two at a time"
    # Seconds, to the millisecond, that a batch of the given parallelism takes; its folder is
    # $work/batch-jJ.
    run_batch() {
        local start end
        start=$(date +%s.%N)
        MARL_BIN=$bin ./batch.sh -n "$batch_matches" -j "$1" -o "$work/batch-j$1" >"$work/batch-j$1.out" 2>&1 || {
            echo "bench.sh: the batch with J = $1 failed" >&2
            tail -n 5 "$work/batch-j$1.out" >&2
        }
        end=$(date +%s.%N)
        awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
    }
    batch_j1_s=$(run_batch 1)
    batch_j2_s=$(run_batch 2)
    tail -n 1 "$work/batch-j2.out"
    # The aggregate against the per-match result files: each match's row of the CSV begins with the
    # figures of its result.txt, and its JSON entry holds the same inference and told latencies.
    aggregate_mismatches=0
    batch_wrong=0
    for result in "$work"/batch-j2/seed-*/result.txt; do
        expected=$(awk '$1 == "match" { n = $2 } $1 == "score" { g = $2 "," $3 } $1 == "changes" { c = $2 }
                        $1 == "determined" { d = $2 } $1 == "wrong" { w = $2 } $1 == "refused" { r = $2 }
                        END { print n "," g "," c "," d "," w "," r "," }' "$result")
        lists=$(awk '$1 == "inference" || $1 == "told" { k = $1; $1 = ""; sub(/^ /, ""); gsub(/ /, ", ");
                     s = s (s ? ", " : "") "\"" k "\": [" $0 "]" } END { print s }' "$result")
        grep -q "^$expected" "$work/batch-j2/aggregate.csv" || aggregate_mismatches=$((aggregate_mismatches + 1))
        grep -F "{\"name\": \"${expected%%,*}\"," "$work/batch-j2/aggregate.json" | grep -qF "$lists" \
            || aggregate_mismatches=$((aggregate_mismatches + 1))
        batch_wrong=$((batch_wrong + $(awk '$1 == "wrong" { print $2 }' "$result")))
    done
    results_found=$(find "$work/batch-j2" -name result.txt | wc -l)
    [ "$results_found" -eq "$batch_matches" ] || aggregate_mismatches=$((aggregate_mismatches + batch_matches - results_found))
    against="$batch_matches seeded practice matches (seeds 1 to $batch_matches, 300-cycle halves), synchronous"
    measure batch_j1 "$batch_j1_s" - s "one run, wall clock" "$against, J = 1"
    measure batch_j2 "$batch_j2_s" - s "one run, wall clock" "$against, J = 2"
    measure batch_j2_over_j1 "$(awk -v a="$batch_j2_s" -v b="$batch_j1_s" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')" \
        "$batch_ratio_target" ratio "one run each, wall clock" "$against"
    measure batch_wrong_determinations "$batch_wrong" 0 determinations "sum over the matches" "$against, J = 2"
    measure batch_aggregate_mismatches "$aggregate_mismatches" 0 matches "CSV rows and JSON entries against result.txt" \
        "$against, J = 2"
fi

# bench/results.json: one entry per measure.
{
    echo "["
    awk '{
        target = ($3 == "-") ? "null" : $3
        s = $5; gsub(/_/, " ", s); a = $6; gsub(/_/, " ", a)
        printf "%s  {\"name\": \"%s\", \"median\": %s, \"target\": %s, \"unit\": \"%s\", \"statistic\": \"%s\", \"measured_against\": \"%s\"}",
            (NR > 1 ? ",\n" : ""), $1, $2, target, $4, s, a
    } END { print "" }' "$measures"
    echo "]"
} >bench/results.json

echo
echo "== Summary (this machine, Release; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
missed=()
printf '| Measure | Figure | Target | Result | Statistic | Measured against |\n'
printf '|---|---|---|---|---|---|\n'
while read -r name value target unit statistic against; do
    result=
    if [ "$target" != - ]; then
        # targets are upper bounds; zero targets must be met exactly
        if awk -v v="$value" -v t="$target" 'BEGIN { exit !(v <= t) }'; then
            result=ok
        else
            result=MISSED
            missed+=("$name")
        fi
    fi
    printf '| %s | %s %s | %s | %s | %s | %s |\n' "$name" "$value" "$unit" \
        "$([ "$target" = - ] && echo "" || echo "<= $target $unit")" "$result" "${statistic//_/ }" "${against//_/ }"
done <"$measures"
echo
echo "Written to bench/results.json."
if [ ${#missed[@]} -eq 0 ]; then
    echo "All targets met."
else
    echo "Targets missed: ${missed[*]}"
    exit 1
fi
