#!/usr/bin/env bash
# Configures and builds into the given folder: tools/build.sh DIR [CMAKE OPTIONS...] [--target TARGET...]
# With --target only the targets named (and what they are made of) are built. The configuration
# is the same either way, so that a later build of everything in the same folder goes on from
# what is already there.
set -euo pipefail
dir=$1; shift
options=()
targets=()
while [ "$#" -gt 0 ]; do
    if [ "$1" = --target ]; then
        shift
        targets=("$@")
        break
    fi
    options+=("$1")
    shift
done
cmake -S "$(dirname "$0")/.." -B "$dir" -DCMAKE_BUILD_TYPE=Release ${options[@]+"${options[@]}"} >/dev/null
cmake --build "$dir" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
