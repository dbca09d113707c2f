#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang, preset "fuzz", in build/fuzz) and runs
# each for SECONDS (default 60): bash scripts/fuzz.sh [SECONDS]
# Each target starts from its seed corpus (fuzz/corpus/NAME, never written to) and a
# working corpus in build/fuzz/corpus/NAME that grows across runs. A crash, a sanitizer
# report, a failed property, an input slower than KALVON_FUZZ_TIMEOUT seconds (default 2:
# the scanners must stay linear) or a leak fails the run; the input that did it is saved
# as build/fuzz/artifacts/NAME-*, to be replayed with `build/fuzz/fuzz/NAME FILE` and
# turned into a unit test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
timeout=${KALVON_FUZZ_TIMEOUT:-2}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
mkdir -p "$build/artifacts"
failed=()
while IFS=$'\t' read -r program seeds dict; do
  [ -n "$program" ] || continue
  name=$(basename "$program")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  args=(-max_total_time="$seconds" -timeout="$timeout" -max_len=32768 -rss_limit_mb=2048
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-")
  [ -z "$dict" ] || args+=(-dict="$dict")
  echo "=== fuzz $name (${seconds}s) ==="
  if ! "$program" "${args[@]}" "$corpus" "$seeds" >"$build/$name.log" 2>&1; then
    failed+=("$name")
    tail -n 60 "$build/$name.log"
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done ' "$build/$name.log" || true
  fi
done <"$build/fuzz/fuzz_targets.txt"

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
echo "fuzzing: every target ran ${seconds}s without a fault"
