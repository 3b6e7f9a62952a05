#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the main job need.
# Idempotent and quick when everything is already present.
set -euo pipefail
PACKAGES=(
  cmake g++ make pkg-config python3
  libgeos-dev libproj-dev libfreeimage-dev libtiff-dev libshp-dev libdxflib-dev zlib1g-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libcurl4-openssl-dev
  fonts-dejavu-core fonts-nanum locales
  googletest libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  clang libclang-rt-14-dev valgrind
  libxcb1-dev libxcb-shm0-dev libxcb-xtest0-dev xvfb
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
