#!/usr/bin/env bash
# Installs the build into a fresh prefix, builds a host project that sees
# only that prefix (once through find_package, once through pkg-config),
# registers the installed component into temporary registry roots and lets
# each host draw a layer.
#   run_outside_host.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
BUILD="$1"
SRC="$2"
WORK="$(mktemp -d /tmp/ky-outside-host-XXXXXX)"
trap '[ -n "${KY_KEEP:-}" ] || rm -rf "$WORK"' EXIT
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" > "$WORK/install.log"
test -f "$PREFIX/include/brellin-ky/control/KyMapLib.h"
test -f "$PREFIX/lib/cmake/BrellinKy/BrellinKyConfig.cmake"

# The host project: nothing of the source or build tree on its paths.
# A sanitizer build's libraries need hosts built with the same sanitizer.
SANITIZE="${KY_SANITIZE:+-fsanitize=$KY_SANITIZE}"
cmake -S "$SRC/tests/install/host" -B "$WORK/host-build" -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$SANITIZE" > "$WORK/host-configure.log"
cmake --build "$WORK/host-build" > "$WORK/host-build.log"
PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig" c++ -Wall -Wextra -Werror $SANITIZE -o "$WORK/kyhost-pc" \
  "$SRC/tests/install/host/kyhost.cpp" $(PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig" pkg-config --cflags --libs brellin-ky)

export KYCOM_MACHINE_ROOT="$WORK/machine" KYCOM_USER_ROOT="$WORK/user"
"$PREFIX/bin/kyregsvr" -n -i:user "$PREFIX/bin/libBrellin-Ky.so"
SHP="$SRC/data/naturalearth/naturalearth_lowres.shp"
"$WORK/host-build/kyhost" "$SHP" "$WORK/cmake-host.png"
"$WORK/kyhost-pc" "$SHP" "$WORK/pc-host.png"
test -s "$WORK/cmake-host.png"
test -s "$WORK/pc-host.png"
echo "outside host: both hosts drew the layer"
