#!/usr/bin/env bash
# The main command: on a fresh Debian machine (as root) installs what the
# build needs, builds the component and its tools, registers the component
# for the current user with kyregsvr, draws the sample data (Natural Earth
# countries and cities) with kymap-render and prints the picture's path.
#
#   bash scripts/render-sample.sh [OUTPUT.png]
#
# Build output goes to build/render-sample.log; KY_BUILD_DIR picks another
# build folder, KY_JOBS the number of compile jobs.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${KY_BUILD_DIR:-$ROOT/build}"
OUT="$(realpath -m "${1:-$BUILD/naturalearth.png}")"
LOG="$BUILD/render-sample.log"
mkdir -p "$BUILD"
: >"$LOG"

step() { echo "render-sample: $*"; }
run() {
  if ! "$@" >>"$LOG" 2>&1; then
    echo "render-sample: failed: $*" >&2
    tail -n 30 "$LOG" >&2
    echo "render-sample: the whole output is in $LOG" >&2
    exit 1
  fi
}

step "installing the Debian packages the build needs"
run "$ROOT/scripts/install-deps.sh"
step "building Brellin-Ky, kyregsvr and kymap-render in $BUILD"
run cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run cmake --build "$BUILD" -j "${KY_JOBS:-$(nproc)}" --target Brellin-Ky kyregsvr kymap-render
step "registering the component for $(id -un)"
"$BUILD/bin/kyregsvr" -n -i:user "$BUILD/bin/libBrellin-Ky.so"
step "drawing the sample data"
"$BUILD/bin/kymap-render" --size 1024x512 --out "$OUT" \
  "$ROOT/data/naturalearth/naturalearth_lowres.shp" \
  "$ROOT/data/naturalearth/naturalearth_cities.shp"
echo "$OUT"
