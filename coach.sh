#!/usr/bin/env bash
# Installs what is missing, builds the coach (Release) and runs it with the options given.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
tools/build.sh build
exec build/bin/sample_coach "$@"
