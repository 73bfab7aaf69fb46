#!/usr/bin/env bash
# Makes the Debian packages of the given (built) build folder with cpack -G DEB: marl (the programs,
# on zlib1g) and marl-dev (the library, headers, CMake and pkg-config files and the examples, on
# zlib1g-dev and marl). Checks their declared dependencies and their contents, unpacks both into a
# temporary root with dpkg -x, checks the installed documentation, builds the packaged example
# coaches goal_report_coach and team_report_coach against that root with find_package(marl) and
# plays a short match with each against the packaged practice_server, on 127.0.0.1.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/install/common.sh"

if ! (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1); then
    cat "$work/cpack.log" >&2
    exit 1
fi
runtime=$(echo "$work"/marl_*.deb)
development=$(echo "$work"/marl-dev_*.deb)
for deb in "$runtime" "$development"; do
    [ -f "$deb" ] || { echo "check_deb: cpack made no $deb" >&2; cat "$work/cpack.log" >&2; exit 1; }
done

# depends DEB PACKAGE: whether PACKAGE is among DEB's dependencies
depends() {
    echo ", $(dpkg-deb -f "$1" Depends)," | grep -Eq ", $2( \([^)]*\))?,"
}
expect_depends() {
    local deb=$1 package=$2 wanted=$3 found
    if depends "$deb" "$package"; then found=yes; else found=no; fi
    if [ "$found" != "$wanted" ]; then
        echo "check_deb: $(basename "$deb") depends on $package: $found, expected $wanted" \
             "($(dpkg-deb -f "$deb" Depends))" >&2
        exit 1
    fi
}
expect_depends "$runtime" zlib1g yes
expect_depends "$runtime" zlib1g-dev no
expect_depends "$development" zlib1g-dev yes
expect_depends "$development" marl yes

# expect_contents DEB yes|no FILE...: each file is (yes) or is not (no) in the package
expect_contents() {
    local deb=$1 wanted=$2 file found
    shift 2
    dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/contents.txt"
    for file in "$@"; do
        if grep -qxF "$file" "$work/contents.txt"; then found=yes; else found=no; fi
        if [ "$found" != "$wanted" ]; then
            echo "check_deb: $file in $(basename "$deb"): $found, expected $wanted" >&2
            exit 1
        fi
    done
}
doc=./usr/share/doc/marl
expect_contents "$runtime" yes ./usr/bin/sample_coach ./usr/bin/practice_server ./usr/bin/match_report \
    ./usr/bin/batch_report "$doc/README.md" \
    "$doc/practice/README.md"
expect_contents "$runtime" no ./usr/lib/libmarl.a ./usr/include/marl/coach/agent/coach_agent.h
expect_contents "$development" yes ./usr/lib/libmarl.a ./usr/include/marl/coach/agent/coach_agent.h \
    ./usr/lib/cmake/marl/marlConfig.cmake ./usr/lib/pkgconfig/marl.pc \
    "$doc/examples/goal_report_coach/goal_report_coach.cpp" "$doc/examples/team_report_coach/CMakeLists.txt"
expect_contents "$development" no ./usr/bin/sample_coach ./usr/bin/practice_server "$doc/README.md"

dpkg -x "$runtime" "$work/root"
dpkg -x "$development" "$work/root"
check_installed_docs "$work/root/usr/share/doc/marl"
play_installed_examples "$work/root/usr" "$work" "the unpacked Debian packages"
