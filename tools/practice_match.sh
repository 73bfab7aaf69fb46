#!/usr/bin/env bash
# One seeded practice match into a folder, and its report:
#   tools/practice_match.sh SEED DIR [PRACTICE_SERVER OPTIONS...] [--coach COACH OPTIONS...]
# The options after --coach go to sample_coach; those the match sets itself (the team, the server's
# address, the recording and its folder) are refused.
# Plays the sample coach (team VELDOR_base, left, offline logging) against the practice server
# (synchronous, a free loopback port of its own, the seed given), then writes the match's report
# page DIR/report.html and its figures DIR/result.txt with match_report. DIR also gets the
# programs' output (server.out, server.err, coach.out, coach.err), truth.txt, the coach's
# recording VELDOR_base-coach.ocl, heard.txt (the freeform messages each side heard) and
# stamina.txt.gz (every player's stamina after each step, the truth beside the coach's estimate on
# the report page; packed, as it holds a line per player and cycle). The exit
# status is the coach's, or match_report's when the coach ended well.
# Environment: MARL_BIN, the folder of the programs (default: build/bin of this checkout).
set -euo pipefail
[ "$#" -ge 2 ] || { echo "usage: $0 SEED DIR [PRACTICE_SERVER OPTIONS...] [--coach COACH OPTIONS...]" >&2; exit 2; }
seed=$1 dir=$2
shift 2
server_options=()
while [ "$#" -gt 0 ] && [ "$1" != --coach ]; do server_options+=("$1"); shift; done
[ "$#" -eq 0 ] || shift
coach_options=("$@")
for option in "${coach_options[@]}"; do
    case ${option%%=*} in
        --team_name | -t | --host | -h | --port | -p | --log_dir | --offline_logging | --offline_client_mode)
            echo "practice_match.sh: the practice match sets ${option%%=*} itself" >&2
            exit 2 ;;
    esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${MARL_BIN:-$root/build/bin}
. "$root/tools/practice_port.sh"

team=VELDOR_base
mkdir -p "$dir"
server_pid=
trap '[ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true' EXIT
"$bin/practice_server" --port 0 --synch --team_l "$team" --seed "$seed" --truth "$dir/truth.txt" \
    --heard "$dir/heard.txt" --stamina "$dir/stamina.txt" --idle_timeout 10 ${server_options[@]+"${server_options[@]}"} \
    >"$dir/server.out" 2>"$dir/server.err" &
server_pid=$!
port=$(practice_port "$dir/server.out" "$dir/server.err" practice_match.sh) || exit 1

status=0
timeout 120 "$bin/sample_coach" --team_name "$team" --host 127.0.0.1 --port "$port" --use_team_graphic true \
    --offline_logging --log_dir "$dir" ${coach_options[@]+"${coach_options[@]}"} >"$dir/coach.out" 2>"$dir/coach.err" \
    || status=$?
# after a whole match the server ends on its own; a coach that failed leaves it waiting for nobody
[ "$status" -eq 0 ] || kill "$server_pid" 2>/dev/null || true
for _ in $(seq 100); do
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
done
wait "$server_pid" 2>/dev/null || true
server_pid=
[ ! -f "$dir/stamina.txt" ] || gzip -f "$dir/stamina.txt"

report=(--truth "$dir/truth.txt" --heard "$dir/heard.txt" --stamina "$dir/stamina.txt.gz" --name "seed-$seed" --html "$dir/report.html"
        --result "$dir/result.txt")
report_status=0
"$bin/match_report" "${report[@]}" "$dir/$team-coach.ocl" >/dev/null || report_status=$?
[ "$status" -ne 0 ] || status=$report_status
exit "$status"
