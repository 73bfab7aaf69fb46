#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit and end-to-end):
#   ./test.sh [CTEST OPTIONS...]      e.g. ./test.sh -R CoachConfig
# The tests are built whatever build/ was configured with before (the install recipe's
# -DMARL_BUILD_TESTS=OFF included), so ctest never runs test programs older than their sources.
# Options go to ctest; a pattern that selects no test is an error.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
tools/build.sh build -DMARL_BUILD_TESTS=ON
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)" "$@"
