#!/usr/bin/env bash
# The test command: installs what is needed, configures, builds and runs every test.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${KY_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
JOBS="$(nproc)"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKY_BUILD_TESTS=ON -DKY_BUILD_BENCH=ON ${KY_CMAKE_ARGS:-}
cmake --build "$BUILD" -j "$JOBS"
cd "$BUILD"
ctest --output-on-failure -j "$JOBS" --timeout 300
