#!/usr/bin/env bash
# Builds the Vimbrel fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each one briefly from its
# committed corpus. New inputs go to a temporary folder, crashes fail the run.
# MOLT4K_FUZZ_SECONDS sets the time per target (default 10).
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzzers: NOTICE: clang++ is not installed, fuzzing skipped" >&2
  exit 0
fi
seconds=${MOLT4K_FUZZ_SECONDS:-10}
build=${MOLT4K_BUILD_DIR:-build}/fuzz
cmake -S tests/vimbrel/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >/dev/null
targets=$(basename -a tests/vimbrel/fuzz/corpus/*/)
# shellcheck disable=SC2086 # one target name per word
cmake --build "$build" --parallel "$(nproc)" --target $targets >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/vimbrel-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
for corpus in tests/vimbrel/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  mkdir -p "$work/$target"
  if "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/$target/" "$work/$target" "$corpus" >"$work/$target.log" 2>&1; then
    echo "run-fuzzers: $target: $(grep -Eo 'Done [0-9]+ runs' "$work/$target.log" | tail -n 1)"
  else
    echo "run-fuzzers: $target FAILED" >&2
    tail -n 40 "$work/$target.log" >&2
    status=1
  fi
done
exit $status
