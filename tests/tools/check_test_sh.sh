#!/usr/bin/env bash
# ./test.sh runs the tests as they are now, whatever build/ held: after the README's install recipe
# (tests and benchmarks configured off) in the same folder, a planted failing test must make
# ./test.sh fail. Cheap after ./test.sh has run: only the planted test is compiled.
#   tests/tools/check_test_sh.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
work=$(mktemp -d)
restore() {
    # the folder left as ./test.sh leaves it, without the planted test
    cmake -S . -B build -DMARL_BUILD_TESTS=ON -DMARL_BUILD_BENCH=ON >/dev/null || true
    rm -rf "$work"
}
trap restore EXIT

echo "the install recipe's configuration in build/"
cmake -S . -B build -DMARL_BUILD_TESTS=OFF -DMARL_BUILD_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" >/dev/null

cat >"$work/planted_failure_test.cpp" <<'CPP'
#include <gtest/gtest.h>

TEST( PlantedFailure, MustFail )
{
    FAIL() << "planted by tests/tools/check_test_sh.sh";
}
CPP
echo "./test.sh with a planted failing test"
if MARL_PLANTED_TEST=$work/planted_failure_test.cpp ./test.sh -R PlantedFailure >"$work/test.out" 2>&1; then
    cat "$work/test.out"
    echo "check_test_sh.sh: ./test.sh passed with a planted failing test: it ran stale tests" >&2
    exit 1
fi
if ! grep -q "planted by tests/tools/check_test_sh.sh" "$work/test.out"; then
    cat "$work/test.out"
    echo "check_test_sh.sh: ./test.sh failed, but not on the planted test" >&2
    exit 1
fi
echo "ok: ./test.sh built and ran the planted test, and failed"
