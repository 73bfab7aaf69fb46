#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
# pkg-config, dpkg-dev and file: the install checks (the example coach built with pkg-config, the
# Debian package with its shared-library dependencies).
packages=(build-essential cmake zlib1g-dev libboost-dev libgtest-dev libgmock-dev libbenchmark-dev
          pkg-config dpkg-dev file)
if [ "${MARL_FUZZ:-0}" = 1 ]; then packages+=(clang libclang-rt-dev); fi
# chromium: the picture test renders the report page headless (skipped without it).
if [ "${MARL_RENDER:-0}" = 1 ]; then packages+=(chromium); fi
# clang-format: tools/check_format.sh (the tree is formatted with Debian 12's version 14).
if [ "${MARL_FORMAT:-0}" = 1 ]; then packages+=(clang-format); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
