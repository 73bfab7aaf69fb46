#!/usr/bin/env bash
# Makes the Debian package of the given (built) build folder with cpack -G DEB, checks its
# declared dependencies and its contents, unpacks it into a temporary root with dpkg -x, builds the
# example coach of examples/goal_report_coach against that root with find_package(marl) and plays
# a short match with it against the packaged practice_server, on 127.0.0.1.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/practice_port.sh"
. "$root/tests/install/example_match.sh"
. "$root/tests/install/team_report_match.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1); then
    cat "$work/cpack.log" >&2
    exit 1
fi
deb=$(echo "$work"/marl_*.deb)
[ -f "$deb" ] || { echo "check_deb: cpack made no package" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for package in zlib1g zlib1g-dev; do
    if ! echo ", $depends," | grep -Eq ", $package( \([^)]*\))?,"; then
        echo "check_deb: $package is not among the dependencies: $depends" >&2
        exit 1
    fi
done

dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/contents.txt"
for file in ./usr/bin/sample_coach ./usr/bin/practice_server ./usr/lib/libmarl.a \
            ./usr/include/marl/coach/coach_agent.h ./usr/lib/cmake/marl/marlConfig.cmake \
            ./usr/lib/pkgconfig/marl.pc ./usr/share/doc/marl/README.md; do
    grep -qxF "$file" "$work/contents.txt" || { echo "check_deb: $file is not in the package" >&2; exit 1; }
done

dpkg -x "$deb" "$work/root"
echo "-- the example coach built against the unpacked Debian package"
cmake -S "$root/examples/goal_report_coach" -B "$work/example" -DCMAKE_PREFIX_PATH="$work/root/usr" >/dev/null
cmake --build "$work/example" >/dev/null
play_example_match "$work/root/usr/bin/practice_server" "$work/example/goal_report_coach" "$work/match"
echo "-- the composed example coach built against the unpacked Debian package"
cmake -S "$root/examples/team_report_coach" -B "$work/team-example" -DCMAKE_PREFIX_PATH="$work/root/usr" >/dev/null
cmake --build "$work/team-example" >/dev/null
play_team_report_match "$work/root/usr/bin/practice_server" "$work/team-example/team_report_coach" "$work/team-match"
