#!/usr/bin/env bash
# Installs the framework from the given build folder into a temporary prefix, checks the installed
# documentation (the README with the practice server's README and the examples beside it), builds
# the installed example coaches against it, goal_report_coach in the two ways the README shows
# (CMake's find_package(marl), and a plain compiler line with pkg-config) and team_report_coach
# with CMake, and plays a short match with each build against the installed practice_server, on
# 127.0.0.1. The README's whole minimal coach must build the same way and list the options.
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/install/common.sh"

prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in sample_coach match_report batch_report practice_server; do
    [ -x "$prefix/bin/$program" ] || { echo "check_install: $program is not installed" >&2; exit 1; }
done
check_installed_docs "$prefix/share/doc/marl"
play_installed_examples "$prefix" "$work" "the installed framework with find_package(marl)"
example=$work/goal_report_coach-source

echo "-- the example coach built with pkg-config"
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name marl.pc)")
export PKG_CONFIG_PATH
read -ra marl_flags <<<"$(pkg-config --cflags --libs marl)"
${CXX:-c++} -std=c++17 -O2 "$example/goal_report_coach.cpp" "${marl_flags[@]}" -o "$work/pkg-config-coach"
play_example_match "$prefix/bin/practice_server" "$work/pkg-config-coach" "$work/pkg-config-match"

echo "-- the README's minimal coach built with pkg-config"
awk '/^## Building your own coach/ { section = 1 }
     section && /^```cpp$/ { code = 1; next }
     code && /^```$/ { exit }
     code { print }' "$prefix/share/doc/marl/README.md" >"$work/minimal_coach.cpp"
${CXX:-c++} -std=c++17 -O2 "$work/minimal_coach.cpp" "${marl_flags[@]}" -o "$work/minimal_coach"
"$work/minimal_coach" --help >"$work/help.txt" || true  # help ends the program with status 1
if ! grep -q -- '--team_name' "$work/help.txt"; then
    echo "check_install: the README's minimal coach does not list the options" >&2
    exit 1
fi
