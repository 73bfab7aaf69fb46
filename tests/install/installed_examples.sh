# shellcheck shell=bash
# Sourced by the install checks (common.sh), after example_match.sh and team_report_match.sh.
# play_installed_examples PREFIX WORK HOW: copies the example coaches goal_report_coach and
# team_report_coach out of the documentation installed under PREFIX (as a user takes them) into
# WORK, builds each with CMake's find_package(marl) against PREFIX and plays a short match with
# each against PREFIX's practice_server; HOW names the install in the progress lines.
play_installed_examples() {
    local prefix=$1 work=$2 how=$3 example
    for example in goal_report_coach team_report_coach; do
        echo "-- the example $example built against $how"
        cp -r "$prefix/share/doc/marl/examples/$example" "$work/$example-source"
        cmake -S "$work/$example-source" -B "$work/$example-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
        cmake --build "$work/$example-build" >/dev/null
    done
    play_example_match "$prefix/bin/practice_server" "$work/goal_report_coach-build/goal_report_coach" \
        "$work/goal_report_coach-match"
    play_team_report_match "$prefix/bin/practice_server" "$work/team_report_coach-build/team_report_coach" \
        "$work/team_report_coach-match"
}
