#!/usr/bin/env bash
# Builds and tests every preset: win32 and win64 (MinGW-w64 cross builds whose tests run
# under Wine), native (Linux), asan (the native tests under AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails), and fuzz (each libFuzzer harness for
# KALVON_FUZZ_SECONDS, default 25, see scripts/fuzz.sh). Pass preset names to run only those.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(win32 win64 native asan fuzz)

summary=()
for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  if [ "$preset" = fuzz ]; then
    bash scripts/fuzz.sh "${KALVON_FUZZ_SECONDS:-25}"
    summary+=("fuzz: every harness ran ${KALVON_FUZZ_SECONDS:-25}s without a fault")
    continue
  fi
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  log=$(mktemp)
  ctest --preset "$preset" 2>&1 | tee "$log"
  # The 32-bit tests report skipped on kernels that cannot run 32-bit programs: the
  # summary says so, so that a run where nothing ran is not read as a pass.
  line="$preset: $(grep -E 'tests passed' "$log" | tail -n 1)"
  skipped=$(grep -cE '\*\*\*Skipped|Not Run' "$log" || true)
  [ "$skipped" -eq 0 ] || line+=" ($skipped skipped)"
  summary+=("$line")
  rm -f "$log"
done

echo "=== summary ==="
printf '%s\n' "${summary[@]}"
