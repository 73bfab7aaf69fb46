#!/usr/bin/env bash
# soak.sh N: plays N practice matches back to back, each in asynchronous mode
# (a short --simulator_step) with the coach behind the lossy relay
# (build/bin/lossy_relay, the relay of the lossy end-to-end tests) losing a
# share of the datagrams in each direction, compression on (level 1) in every
# second match. Everything runs on 127.0.0.1. Not part of the test suite.
#
# Prints a line per match and then the totals: matches finished (the coach and
# the server ended with status 0 at the end of the second half), wrong
# determinations (a "determined opponent" line against the server's truth; must
# be 0), the coach's peak resident memory (GNU time's maximum RSS) in the first
# and the last match and the range over all matches, the coach's refused
# commands (the server's summary), and the told latency: for each right
# determination, the cycles from it to the first table the server accepted that
# names that opponent with that type ("never" when no such table came; a type
# already in the table said before it counts 0); and the heard latency: for each
# opponent change, the cycles from it to the first table its players heard that
# names the type (the server's summary). Then the determinations made while
# types whose player_type was lost were open to the opponent, and the sum of the
# risks their lines give (each with a 95 % upper bound below 0.001: the chance,
# measured on parameter sets drawn as the server draws types, that a lost type
# explains the opponent's steps as well; the sum is the count of wrong ones to
# expect), and those that named a lost type, the only one left to the opponent.
# Then what the coach said it lost: the matches that named no opponent (and how many of
# them lost a player_type), the parameter messages lost, and the freeform
# messages that got no answer and were said again.
#
# Environment: SOAK_BUILD_DIR (default build), SOAK_LOSS (share lost in each
# direction, default 0.05), SOAK_STEP_MSEC (default 20), SOAK_HALF_TIME
# (cycles, default 300), SOAK_SEED (seed of the first match, default 1; match i
# has SOAK_SEED + i - 1), SOAK_BIN (a folder holding sample_coach,
# practice_server and lossy_relay to play with instead of building them). The
# files of a match that did not finish well are kept in a folder printed at
# the end.
set -euo pipefail
cd "$(dirname "$0")"
. tools/practice_port.sh

matches=${1:?usage: soak.sh N}
build=${SOAK_BUILD_DIR:-build}
loss=${SOAK_LOSS:-0.05}
step=${SOAK_STEP_MSEC:-20}
half_time=${SOAK_HALF_TIME:-300}
first_seed=${SOAK_SEED:-1}
bin=${SOAK_BIN:-$build/bin}
team=VELDOR_base

if [ ! -x /usr/bin/time ]; then
    echo "soak.sh: needs GNU time (/usr/bin/time) for the coach's peak memory" >&2
    exit 1
fi
if [ -z "${SOAK_BIN:-}" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j "$(nproc)" --target sample_coach practice_server lossy_relay >/dev/null
fi

practice_scratch
kept=$(mktemp -d /tmp/marl-soak.XXXXXX)
relay_pid=
stop_relay() {
    if [ -n "$relay_pid" ]; then
        kill "$relay_pid" 2>/dev/null || true
        wait "$relay_pid" 2>/dev/null || true
        relay_pid=
    fi
}
trap 'stop_relay; practice_scratch_cleanup' EXIT

# Waits up to 5 s for PID to end; then stops it.
await_end() {
    local pid=$1
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null
}

# Judges one match's files in DIR: prints "right wrong refused told risk
# at_risk lost_named heard" where told and heard are lists of latencies (cycles,
# or -1 for never) joined by commas, at_risk the determinations whose line gives
# a risk of lost types, risk the sum of those risks and lost_named the
# determinations of a lost type, the only one left.
judge_match() {
    local dir=$1
    # "D CYCLE UNUM TYPE[ RISK]", RISK "L" for a lost type, the only one left
    sed -n -e 's/^\[\([0-9]*\), *[0-9]*\] .* Coach: determined opponent \([0-9]*\) type = \([0-9]*\)\( (lost types not excluded: risk \([-+.e0-9]*\),.*)\)\{0,1\}$/D \1 \2 \3 \5/p' \
        -e 's/^\[\([0-9]*\), *[0-9]*\] .* Coach: determined opponent \([0-9]*\) type = \([0-9]*\) (a lost type: the only one left)$/D \1 \2 \3 L/p' \
        "$dir/coach.out" >"$dir/judged.txt"
    # accepted tables: T CYCLE then the type of players 1 to 11
    sed -n 's/^practice_server: \[\([0-9]*\), *[0-9]*\] l (say (freeform "(player_types \(.*\))")) -> (ok say)$/\1 \2/p' \
        "$dir/server.out" | sed 's/[()]/ /g' |
        awk '{ printf "T %s", $1; for (i = 3; i <= NF; i += 2) printf " %s", $i; printf "\n" }' >>"$dir/judged.txt"
    awk '$2 == "r" { print "C", $1, $3, $4 }' "$dir/truth.txt" >>"$dir/judged.txt"
    local refused
    refused=$(sed -n 's/^practice_server: side l: [0-9]* tiles, [0-9]* freeform messages, \([0-9]*\) refused commands.*/\1/p' \
        "$dir/server.out")
    awk -v refused="${refused:-?}" '
        $1 == "D" { nd++; dc[nd] = $2; du[nd] = $3; dt[nd] = $4
                    if ($5 == "L") lost_named++; else if (NF >= 5) { risk += $5; at_risk++ } }
        $1 == "T" { nt++; tc[nt] = $2; for (u = 1; u <= 11; u++) tt[nt, u] = $(u + 2) }
        $1 == "C" { nc++; cc[nc] = $2; cu[nc] = $3; ct[nc] = $4 }
        END {
            right = 0; wrong = 0; told = ""
            for (i = 1; i <= nd; i++) {
                actual = 0
                for (k = 1; k <= nc; k++) if (cu[k] == du[i] && cc[k] <= dc[i]) actual = ct[k]
                if (actual != dt[i]) { wrong++; continue }
                right++
                latency = -1; before = 0
                for (k = 1; k <= nt; k++) {
                    if (tc[k] < dc[i]) { before = k; continue }
                    if (tt[k, du[i]] == dt[i]) { latency = tc[k] - dc[i]; break }
                }
                if (latency < 0 && before > 0 && tt[before, du[i]] == dt[i]) latency = 0
                told = told (told == "" ? "" : ",") latency
            }
            printf "%d %d %s %s %.6g %d %d ", right, wrong, refused, (told == "" ? "-" : told), risk, at_risk, lost_named
        }
    ' "$dir/judged.txt"
    sed -n 's/^practice_server: side r player [0-9]* type [0-9]* from cycle \([0-9]*\): \(.*\)$/\1 \2/p' "$dir/server.out" |
        awk '{ h = ($2 == "never") ? -1 : $NF - $1; heard = heard (heard == "" ? "" : ",") h }
             END { print (heard == "" ? "-" : heard) }'
}

# What the coach of the match in DIR said it lost: "PARAMS TYPES UNANSWERED", PARAMS the lost
# parameter messages joined by commas ("-" none), TYPES the player_type ids it lost beyond the
# default type joined by commas ("-" none), UNANSWERED the freeform messages it counted as lost.
lost_messages() {
    local err=$1/coach.err params types
    params=$(sed -n 's/.* \(server_param\|player_param\) was lost.*/\1/p' "$err" | paste -sd, -)
    types=$(sed -n 's/.* player_type lost for id \([0-9 ]*\):.*/\1/p' "$err" | tr ' ' ',')
    echo "${params:--} ${types:--} $(sed -n 's/.* \([0-9]*\) freeform messages* unanswered.*/\1/p' "$err" |
        awk '{ n += $1 } END { print n + 0 }')"
}

echo "soak: $matches matches, asynchronous (${step} ms a step, halves of $half_time cycles), $loss lost each way"
: >"$work/results.txt"
for i in $(seq "$matches"); do
    seed=$((first_seed + i - 1))
    dir=$work/match$i
    mkdir -p "$dir"
    compression=()
    label=plain
    if [ $((i % 2)) -eq 0 ]; then
        compression=(--compression 1)
        label=compressed
    fi

    "$bin/practice_server" --port 0 --verbose --seed "$seed" --half_time "$half_time" \
        --simulator_step "$step" --kick_off_wait 40 --half_time_break 10 --idle_timeout 10 \
        --truth "$dir/truth.txt" >"$dir/server.out" 2>"$dir/server.err" &
    server_pid=$!
    port=$(practice_port "$dir/server.out" "$dir/server.err" soak.sh) || exit 1
    "$bin/lossy_relay" "$port" "$seed" "$loss" 600 >"$dir/relay.out" 2>"$dir/relay.err" &
    relay_pid=$!
    coach_port=$(listening_port "$dir/relay.out" lossy_relay) || { echo "soak.sh: the relay did not start" >&2; exit 1; }

    coach_status=0
    timeout 300 /usr/bin/time -f '%M' -o "$dir/rss.txt" "$bin/sample_coach" --team_name "$team" \
        --host 127.0.0.1 --port "$coach_port" --use_team_graphic true --interval_msec 10 \
        "${compression[@]}" >"$dir/coach.out" 2>"$dir/coach.err" || coach_status=$?
    server_status=0
    await_end "$server_pid" || server_status=$?
    server_pid=
    stop_relay

    end_cycle=$(sed -n 's/^practice_server: final score at cycle \([0-9]*\):.*/\1/p' "$dir/server.out")
    rss=$(tail -n 1 "$dir/rss.txt" 2>/dev/null || echo 0)
    finished=no
    if [ "$coach_status" -eq 0 ] && [ "$server_status" -eq 0 ] && [ "${end_cycle:-0}" -ge $((2 * half_time)) ]; then
        finished=yes
    fi
    read -r right wrong refused told risk at_risk lost_named heard <<<"$(judge_match "$dir")"
    read -r lost_params lost_types unanswered <<<"$(lost_messages "$dir")"
    echo "$i $seed $label $finished $right $wrong $refused $rss $told $heard $lost_params $lost_types $unanswered" \
        "$risk $at_risk $lost_named" >>"$work/results.txt"
    printf 'match %3d (seed %d, %s): finished %s at cycle %s; determined %d right, %d wrong, %d of them with lost types open (summed risk %s), %d a lost type; %s refused; peak RSS %s KiB; told after %s; heard after %s; lost %s, player_type ids %s; %s freeforms unanswered\n' \
        "$i" "$seed" "$label" "$finished" "${end_cycle:-?}" "$right" "$wrong" "$at_risk" "$risk" "$lost_named" "$refused" "$rss" \
        "$told" "$heard" "$lost_params" "$lost_types" "$unanswered"
    if [ "$finished" != yes ] || [ "$wrong" != 0 ] || [ "$refused" != 0 ]; then
        cp -r "$dir" "$kept/"
    fi
    rm -rf "$dir"
done

echo
echo "== Soak totals"
awk -v kept="$kept" '
    { n++; if ($4 == "yes") finished++; right += $5; wrong += $6; refused += $7
      rss[n] = $8; if (n == 1 || $8 < low) low = $8; if ($8 > high) high = $8
      if (!($3 in first_of)) first_of[$3] = $8; last_of[$3] = $8
      split($9, t, ","); for (k in t) { if (t[k] == "-") continue; if (t[k] < 0) never++; else told[++m] = t[k] }
      split($10, t, ","); for (k in t) { if (t[k] == "-") continue; if (t[k] < 0) never_heard++; else heard[++hm] = t[k] }
      if ($5 + $6 == 0) { none++; if ($12 != "" && $12 != "-") none_lost++ }
      if ($11 ~ /player_param/) lost_pp++; if ($11 ~ /server_param/) lost_sp++
      if ($12 != "" && $12 != "-") { lost_type_matches++; lost_type_ids += split($12, t, ",") }
      unanswered += $13; risk += $14; at_risk += $15; lost_named += $16 }
    END {
        printf "matches finished: %d of %d\n", finished, n
        printf "determinations: %d right, %d wrong\n", right, wrong
        printf "determinations with lost types open: %d, summed risk %.4g\n", at_risk, risk
        printf "determinations of a lost type, the only one left: %d\n", lost_named
        printf "coach peak RSS: first match %d KiB, last match %d KiB, range %d to %d KiB", rss[1], rss[n], low, high
        for (kind in first_of) printf "; %s matches: first %d KiB, last %d KiB", kind, first_of[kind], last_of[kind]
        printf "\n"
        printf "refused commands: %d\n", refused
        printf "matches that named no opponent: %d (%d of them with a lost player_type)\n", none, none_lost
        printf "lost parameter messages: player_param in %d matches, server_param in %d, player_type in %d (%d ids)\n",
            lost_pp, lost_sp, lost_type_matches, lost_type_ids
        printf "freeform messages unanswered and said again: %d\n", unanswered
        summary("told latency (cycles from a determination to the accepted table naming it)", told, m, never, "told")
        summary("heard latency (cycles from an opponent change to its players hearing the type)", heard, hm, never_heard, "heard")
    }
    # Prints the median, mean and largest of the n values of v (sorted in place) and the count never reached.
    function summary(what, v, n, none, verb,    i, j, x, sum) {
        for (i = 2; i <= n; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
        sum = 0; for (i = 1; i <= n; i++) sum += v[i]
        if (n > 0) printf "%s: median %s, mean %.1f, max %d; never %s %d\n", what,
            (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2), sum / n, v[n], verb, none
        else printf "%s: none; never %s %d\n", what, verb, none
    }
' "$work/results.txt"
if [ -n "$(ls -A "$kept")" ]; then
    echo "the files of the matches that did not go well: $kept"
else
    rmdir "$kept"
fi
