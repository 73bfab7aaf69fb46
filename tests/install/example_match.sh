# shellcheck shell=bash
# Sourced by the install checks, after tools/practice_port.sh.
# play_example_match PRACTICE_SERVER COACH DIR: plays a short synchronous match on 127.0.0.1
# between the given practice server and the example coach of examples/goal_report_coach, which
# reads its own option and the debug switches from a --coach-config file. Fails unless the coach
# ends with status 0, reports every goal the server announced with the score it made, reports the
# server's final score at the end, in the format of its report lines, and writes its TEAM-level
# lines to the debug log.
play_example_match() {
    local server=$1 coach=$2 dir=$3
    mkdir -p "$dir"
    printf 'report_tag : ci_report\ndebug\ndebug_team\nlog_dir = %s\n' "$dir" >"$dir/coach.conf"

    timeout 60 "$server" --port 0 --synch --seed 10 --verbose --idle_timeout 5 \
        >"$dir/server.out" 2>"$dir/server.err" &
    local server_pid=$! port status=0
    port=$(practice_port "$dir/server.out" "$dir/server.err" play_example_match) || return 1
    timeout 60 "$coach" --host 127.0.0.1 --port "$port" --coach-config "$dir/coach.conf" \
        >"$dir/coach.out" 2>"$dir/coach.err" || status=$?
    wait "$server_pid" || true

    if [ "$status" -ne 0 ]; then
        echo "play_example_match: the coach ended with status $status" >&2
        cat "$dir/coach.err" >&2
        return 1
    fi

    # The scores after each goal the server announced, and the final score.
    awk '/^practice_server: \[[0-9]+\] referee goal_[lr]_[0-9]+$/ {
             split($4, word, "_"); score[word[2]] = word[3]
             printf "goal_%s %d - %d\n", word[2], score["l"], score["r"]
         }
         /^practice_server: final score at cycle / { sub(/^.*: /, ""); print "end " $0 }' \
        "$dir/server.out" >"$dir/expected.txt"
    local report='^ci_report \[[0-9]+, [0-9]+\] [a-z_]+: [^ ]+ [0-9]+ - [0-9]+ [^ ]+; opponent types known:( none|( [0-9]+:[0-9]+)+)$'
    if grep '^ci_report ' "$dir/coach.out" | grep -Ev "$report" >&2; then
        echo "play_example_match: report lines out of format" >&2
        return 1
    fi
    sed -En 's/^ci_report \[[0-9]+, [0-9]+\] (goal_[lr]): [^ ]+ ([0-9]+ - [0-9]+) .*/\1 \2/p' \
        "$dir/coach.out" >"$dir/reported.txt"
    grep '^ci_report ' "$dir/coach.out" | tail -n 1 | sed -E 's/^[^]]*\] [a-z_]+: (.*);.*/end \1/' \
        >>"$dir/reported.txt"
    if ! diff -u "$dir/expected.txt" "$dir/reported.txt" >&2; then
        echo "play_example_match: the coach's reports differ from the server's goals and final score" >&2
        return 1
    fi
    if ! grep -q ' time_over [0-9]* - [0-9]*, opponent types known:' "$dir/VELDOR_base-coach.log"; then
        echo "play_example_match: no final report in the coach's debug log" >&2
        return 1
    fi
    echo "the example coach played: $(grep -c '^goal_' "$dir/expected.txt") goal(s) reported, final score $(tail -n 1 "$dir/expected.txt" | cut -d' ' -f2-)"
}
