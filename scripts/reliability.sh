#!/usr/bin/env bash
# The reliability checks CI runs after the test command, each in a build tree
# of its own under build-reliability/ (KY_RELIABILITY_DIR):
#   asan  the whole suite built with AddressSanitizer and UBSan: leaks checked,
#         the first report ends the test that made it
#   tsan  the threaded suites (engine, both control suites, and the platform
#         and core suites with windows, threads and HTTP) built with ThreadSanitizer
#   fuzz  every fuzz target (tests/fuzz) built with clang and libFuzzer, each
#         fuzzed for KY_FUZZ_SECONDS (default 45), all at once
# Usage: scripts/reliability.sh [asan] [tsan] [fuzz]   (all three by default)
# Each stage ends with a few lines naming each failed test, its suite and the
# sanitizer's or fuzzer's first report line; the whole log is beside them.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${KY_RELIABILITY_DIR:-$ROOT/build-reliability}"
JOBS="$(nproc)"
FUZZ_SECONDS="${KY_FUZZ_SECONDS:-45}"
STAGES=("$@")
((${#STAGES[@]})) || STAGES=(asan tsan fuzz)

"$ROOT/scripts/install-deps.sh" || exit 1
mkdir -p "$OUT"
LAUNCHER=()
command -v ccache > /dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# Suppressions name only uninstrumented system libraries; each file says why.
export LSAN_OPTIONS="suppressions=$ROOT/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# configure NAME CMAKE-ARGS...: a build tree at $OUT/NAME. -O1 with line
# tables only: full stack traces in the reports, at half the compile time.
configure() {
  local name="$1"
  shift
  if ! cmake -S "$ROOT" -B "$OUT/$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DKY_BUILD_BENCH=OFF "${LAUNCHER[@]}" "$@" > "$OUT/$name.build.log" 2>&1; then
    echo "reliability: $name: configuring FAILED; see $OUT/$name.build.log"
    return 1
  fi
}

# run_ctest NAME CTEST-ARGS...: runs tests of the tree NAME and prints the report.
run_ctest() {
  local name="$1"
  shift
  (cd "$OUT/$name" && ctest --output-on-failure -j "$JOBS" --timeout 600 "$@") > "$OUT/$name.test.log" 2>&1
  local status=$?
  sed -n '/tests passed/p' "$OUT/$name.test.log"
  python3 "$ROOT/scripts/sanitizer-report.py" "$name" "$OUT/$name" "$OUT/$name.test.log"
  ((status == 0)) || echo "reliability: $name: full log $OUT/$name.test.log"
  return $status
}

# build NAME CMAKE-BUILD-ARGS...: builds the tree NAME; on failure shows the log's end.
build() {
  local name="$1"
  shift
  if ! cmake --build "$OUT/$name" -j "$JOBS" "$@" >> "$OUT/$name.build.log" 2>&1; then
    echo "reliability: $name: the build FAILED; the end of $OUT/$name.build.log:"
    grep -E "error|Error" "$OUT/$name.build.log" | head -n 20
    return 1
  fi
}

stage_asan() {
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1"
  configure asan -DKY_BUILD_TESTS=ON -DKY_SANITIZE=address,undefined && build asan && run_ctest asan
}

# The suites whose code runs on several threads: the engine and both control
# suites, the platform's (windows and messages, threads and events, HTTP, the
# registry's concurrent writers) and the core's (HTTP client, buffer pool).
TSAN_SUITES='^(ky_platform_tests|ky_core_tests|ky_engine_tests|ky_control_tests|ky_map_control_tests|ky_com_host_tests)$'

stage_tsan() {
  # Both files: fontconfig/pango and cpp-httplib are not instrumented.
  cat "$ROOT/tests/support/tsan.supp" "$ROOT/tests/support/http/tsan.supp" > "$OUT/tsan.supp"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$OUT/tsan.supp"
  # Only the suites it runs (and what they need): no fuzz replays, Quillet or benchmarks.
  configure tsan -DKY_BUILD_TESTS=ON -DKY_SANITIZE=thread &&
    build tsan --target ky_platform_tests ky_core_tests ky_engine_tests ky_control_tests ky_map_control_tests \
      ky_com_host_tests &&
    run_ctest tsan -L "$TSAN_SUITES"
}

stage_fuzz() {
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
  configure fuzz -DKY_FUZZ=ON -DKY_BUILD_TESTS=OFF -DKY_FUZZ_SECONDS="$FUZZ_SECONDS" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ && build fuzz || return 1
  run_ctest fuzz -L '^fuzz$'
  local status=$?
  # Each target's time, for the record.
  grep -hE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: fuzz\.' "$OUT/fuzz.test.log"
  return $status
}

failed=()
for stage in "${STAGES[@]}"; do
  start=$SECONDS
  echo "reliability: $stage: started"
  "stage_$stage" || failed+=("$stage")
  echo "reliability: $stage: $((SECONDS - start)) s"
done
if ((${#failed[@]})); then
  echo "reliability: FAILED: ${failed[*]}"
  exit 1
fi
echo "reliability: all passed (${STAGES[*]})"
