#!/usr/bin/env bash
# Checks that every C++ source file of the tree is formatted as .clang-format says:
# tools/check_format.sh lists the files that are not and exits 1; with --fix it formats them.
# Installs clang-format when it is missing. The version matters: the tree is formatted with
# Debian 12's clang-format 14.
set -euo pipefail
cd "$(dirname "$0")/.."
MARL_FORMAT=1 tools/install_deps.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
unformatted=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check_format: ${#unformatted[@]} files not formatted as .clang-format says (tools/check_format.sh --fix formats them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check_format: ${#files[@]} files formatted as .clang-format says"
