#!/usr/bin/env bash
# Installs what is missing, builds the coach (Release) and runs it with the options given.
# Without options: plays a short match against the practice server (synchronous mode, on a
# free loopback port; tools/practice_match.sh) and prints a summary: score, types assigned, and
# each opponent type change with the type the coach inferred and when, and when the players heard
# it; then where the match's report page is. PRACTICE_SEED fixes the match.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
tools/build.sh build --target sample_coach practice_server match_report

if [ "$#" -gt 0 ]; then
    exec build/bin/sample_coach "$@"
fi

# the match's files stay for its report page
work=$(mktemp -d "${TMPDIR:-/tmp}/marl-match.XXXXXX")

team=VELDOR_base
echo "Practice match: $team (coach) against the practice server on 127.0.0.1 ..."
status=0
tools/practice_match.sh "${PRACTICE_SEED:-$RANDOM}" "$work" || status=$?

echo
echo "== Summary"
sed -n 's/^practice_server: final score at cycle \([0-9]*\): /score (cycle \1): /p' "$work/server.out"
[ "$status" -eq 0 ] || echo "the coach ended with status $status"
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
# determined lines: "[CYCLE, STOPPED] TEAM Coach: determined opponent UNUM type = TYPE"
sed -n 's/^\[\([0-9]*\), *[0-9]*\] .* Coach: determined opponent \([0-9]*\) type = \([0-9]*\)$/\1 \2 \3/p' \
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
