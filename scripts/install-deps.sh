#!/usr/bin/env bash
# Installs the Debian packages the build needs and generates the decimal-comma locale the tests
# use; does nothing when all are present.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qtbase5-dev liblua5.2-dev lua5.2 libarmadillo-dev
          libopenmesh-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
          libeigen3-dev libsuitesparse-dev locales)
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
