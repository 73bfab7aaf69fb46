#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit and end-to-end).
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
tools/build.sh build
ctest --test-dir build --output-on-failure -j "$(nproc)"
