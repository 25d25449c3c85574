#!/usr/bin/env bash
# Runs every fuzz target briefly under clang, each from its committed corpus; new inputs go to
# a temporary folder, and a crash fails the run.
#  1. The Vimbrel readers (tests/vimbrel/fuzz, a project of its own) with libFuzzer,
#     AddressSanitizer and UndefinedBehaviorSanitizer, in build/fuzz.
#  2. Every other target of the project (the list CMake writes to fuzz-targets.txt), built with
#     MOLT4K_FUZZ (libFuzzer coverage and AddressSanitizer in every library) in build/fuzz-all.
# MOLT4K_FUZZ_SECONDS sets the time per target (default 10), MOLT4K_FUZZ_JOBS the build's
# parallel jobs and the number of targets run at once (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzzers: NOTICE: clang++ is not installed, fuzzing skipped" >&2
  exit 0
fi
seconds=${MOLT4K_FUZZ_SECONDS:-10}
jobs=${MOLT4K_FUZZ_JOBS:-$(nproc)}
root=${MOLT4K_BUILD_DIR:-build}

work=$(mktemp -d "${TMPDIR:-/tmp}/molt4k-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

# fuzz TARGET_PROGRAM CORPUS: one target for the time given; a missing corpus starts empty
fuzz() {
  local program=$1 corpus=$2 target
  target=$(basename "$program")
  mkdir -p "$work/$target"
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/$target/" "$work/$target" ${corpus:+"$corpus"} >"$work/$target.log" 2>&1; then
    echo "run-fuzzers: $target: $(grep -Eo 'Done [0-9]+ runs' "$work/$target.log" | tail -n 1)"
  else
    echo "run-fuzzers: $target FAILED" >&2
    tail -n 40 "$work/$target.log" >&2
    return 1
  fi
}

# run TARGET_PROGRAM CORPUS: starts the target beside the others, at most $jobs at once (each
# fuzzer is one process on one processor); finish waits for them all
running=0
run() {
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz "$@" &
  running=$((running + 1))
}
finish() {
  while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
  done
}

vimbrel=$root/fuzz
cmake -S tests/vimbrel/fuzz -B "$vimbrel" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >/dev/null
vimbrel_targets=$(basename -a tests/vimbrel/fuzz/corpus/*/)
# shellcheck disable=SC2086 # one target name per word
cmake --build "$vimbrel" --parallel "$jobs" --target $vimbrel_targets >/dev/null
for corpus in tests/vimbrel/fuzz/corpus/*/; do
  run "$vimbrel/$(basename "$corpus")" "$corpus"
done
finish

all=$root/fuzz-all
cmake -S . -B "$all" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMOLT4K_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
others=()
corpora=()
while read -r target corpus; do
  [ -n "$target" ] || continue
  # the Vimbrel targets ran above, with UndefinedBehaviorSanitizer too
  if [ -d "tests/vimbrel/fuzz/corpus/$target" ]; then
    continue
  fi
  others+=("$target")
  corpora+=("${corpus:-}")
done <"$all/fuzz-targets.txt"
cmake --build "$all" --parallel "$jobs" --target "${others[@]}" >/dev/null
for i in "${!others[@]}"; do
  run "$all/tests/${others[$i]}" "${corpora[$i]}"
done
finish
exit $status
