#!/usr/bin/env bash
# Fuzzes one libFuzzer target for a bounded time: run-fuzzer.sh BINARY SEEDS WORK SECONDS.
# New inputs go to WORK/corpus, a crashing, leaking or slow input to
# WORK/artifacts (its path is printed); the exit status is libFuzzer's, so any
# finding fails the test. Minimise a finding with BINARY -minimize_crash=1 and
# keep it in the target's seed folder: the plain build then replays it.
# An input slower than 30 s counts as a hang: decoding a large but valid image
# takes seconds under the instrumentation.
set -euo pipefail
BIN="$(realpath "$1")" SEEDS="$2" WORK="$3" SECONDS_TO_RUN="$4"
[ -d "$SEEDS" ] || { echo "run-fuzzer: no seed folder $SEEDS" >&2; exit 2; }
SEEDS="$(realpath "$SEEDS")"
mkdir -p "$WORK/corpus" "$WORK/artifacts"
WORK="$(realpath "$WORK")"
cd "$WORK"
exec "$BIN" -max_total_time="$SECONDS_TO_RUN" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$WORK/artifacts/" "$WORK/corpus" "$SEEDS"
