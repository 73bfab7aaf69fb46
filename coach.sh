#!/usr/bin/env bash
# Installs what is missing, builds the coach (Release) and plays a short practice match against the
# practice server (synchronous mode, on a free loopback port; tools/practice_match.sh):
#   ./coach.sh [COACH OPTIONS...] [-- PRACTICE_SERVER OPTIONS...]
#   e.g. ./coach.sh --use_hetero off -- --half_time 500
# then prints a summary: the seed and how to play the same match again, the score, the types
# assigned, and each opponent type change with the type the coach inferred and when, and when the
# players heard it; then where the match's report page is. PRACTICE_SEED=S fixes the match (a
# random seed otherwise). The options before -- go to sample_coach (`./coach.sh --help` lists
# them), those after it to practice_server (practice/README.md). Against a real server run
# build/bin/sample_coach itself (README.md).
# Environment: MARL_BIN, the folder of the programs (then nothing is installed or built); without
# it, build/bin of this checkout, built first.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${MARL_BIN:-}" ]; then
    tools/install_deps.sh
    tools/build.sh build --target sample_coach practice_server match_report
    MARL_BIN=$(pwd)/build/bin
fi
export MARL_BIN

coach_options=()
while [ "$#" -gt 0 ] && [ "$1" != -- ]; do coach_options+=("$1"); shift; done
[ "$#" -eq 0 ] || shift
server_options=("$@")
for option in ${coach_options[@]+"${coach_options[@]}"}; do
    if [ "$option" = --help ]; then
        echo "usage: ./coach.sh [COACH OPTIONS...] [-- PRACTICE_SERVER OPTIONS...]; the coach's options:"
        exec "$MARL_BIN/sample_coach" --help
    fi
done

seed=${PRACTICE_SEED:-$RANDOM}
# the match's files stay for its report page
work=$(mktemp -d "${TMPDIR:-/tmp}/marl-match-seed$seed.XXXXXX")

team=VELDOR_base
echo "Practice match: $team (coach) against the practice server on 127.0.0.1 ..."
status=0
tools/practice_match.sh "$seed" "$work" ${server_options[@]+"${server_options[@]}"} \
    --coach ${coach_options[@]+"${coach_options[@]}"} || status=$?

echo
echo "== Summary"
again="PRACTICE_SEED=$seed ./coach.sh"
for option in ${coach_options[@]+"${coach_options[@]}"}; do again+=" $(printf '%q' "$option")"; done
[ "${#server_options[@]}" -eq 0 ] || again+=" --"
for option in ${server_options[@]+"${server_options[@]}"}; do again+=" $(printf '%q' "$option")"; done
echo "seed $seed; the same match again: $again"
sed -n 's/^practice_server: final score at cycle \([0-9]*\): /score (cycle \1): /p' "$work/server.out"
if [ "$status" -ne 0 ]; then
    echo "the coach ended with status $status; its errors:"
    sed 's/^/  /' "$work/coach.err" 2>/dev/null || true
fi
sed -n 's/^practice_server: side l: \([0-9]*\) tiles, \([0-9]*\) freeform messages, \([0-9]*\) refused commands.*/logo tiles acknowledged: \1; freeform messages: \2; refused commands: \3/p' "$work/server.out"

echo "types of the own players (set by the coach, or by the server at kick-off):"
if grep -q " coach: change player " "$work/coach.out"; then
    sed -n 's/^.* coach: change player \([0-9]*\) to type \([0-9]*\)$/  player \1 -> type \2 (coach)/p' "$work/coach.out"
else
    awk '$2 == "l" { printf "  player %s -> type %s (cycle %s)\n", $3, $4, $1 }' "$work/truth.txt"
fi

# heard lines: "practice_server: side r player UNUM type TYPE from cycle CYCLE: heard by side l at cycle HEARD"
sed -n 's/^practice_server: side r player \([0-9]*\) type \([0-9]*\) from cycle \([0-9]*\): heard by side l at cycle \([0-9]*\)$/\3 \1 \2 \4/p' \
    "$work/server.out" >"$work/heard_types.txt"
echo "opponent type changes (truth), the coach's inference and when the players heard it:"
# determined lines: "[CYCLE, STOPPED] TEAM Coach: determined opponent UNUM type = TYPE", with
# " (lost types not excluded: risk R, ...)" after it where types were lost
sed -n 's/^\[\([0-9]*\), *[0-9]*\] .* Coach: determined opponent \([0-9]*\) type = \([0-9]*\)\( (.*)\)\{0,1\}$/\1 \2 \3/p' \
    "$work/coach.out" >"$work/inferred.txt"
awk '
    FILENAME == ARGV[1] { n++; icycle[n] = $1; iunum[n] = $2; itype[n] = $3; next }
    FILENAME == ARGV[2] { heard[$1 " " $2 " " $3] = $4; next }
    $2 == "r" {
        m++; cycle[m] = $1; unum[m] = $3; type[m] = $4
    }
    END {
        right = 0; wrong = 0; missing = 0
        for (i = 1; i <= m; i++) {
            # the next change of the same player ends the window of this one
            until = 1e9
            for (j = i + 1; j <= m; j++) if (unum[j] == unum[i]) { until = cycle[j]; break }
            found = 0
            for (k = 1; k <= n; k++) {
                if (iunum[k] == unum[i] && icycle[k] >= cycle[i] && icycle[k] <= until) { found = k; break }
            }
            if (found) {
                verdict = (itype[found] == type[i]) ? "right" : "WRONG"
                if (verdict == "right") right++; else wrong++
                key = cycle[i] " " unum[i] " " type[i]
                told = (key in heard) ? "players heard it at cycle " heard[key] : "players never heard it"
                printf "  opponent %2d: type %2d from cycle %3d; inferred %2d at cycle %3d (%s); %s\n", unum[i], type[i], cycle[i], itype[found], icycle[found], verdict, told
            } else {
                missing++
                printf "  opponent %2d: type %2d from cycle %3d; not inferred\n", unum[i], type[i], cycle[i]
            }
        }
        printf "inferences: %d right, %d wrong, %d not made, of %d changes\n", right, wrong, missing, m
    }
' "$work/inferred.txt" "$work/heard_types.txt" "$work/truth.txt"
echo "report of the match: $work/report.html"
exit "$status"
