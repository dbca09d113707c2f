#!/usr/bin/env bash
# Builds and tests every preset: win32 and win64 (MinGW-w64 cross builds whose tests run
# under Wine), native (Linux), asan (the native tests under AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails), and fuzz (each libFuzzer harness for
# KALVON_FUZZ_SECONDS, default 25, see scripts/fuzz.sh). Pass preset names to run only those.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(win32 win64 native asan fuzz)

# Every test that did not run, and every GoogleTest case skipped inside a program that
# passed, with the reason each gave: from the console log of ctest ($1) and the full output
# of each program that ctest keeps ($2).
skipped_tests() {
  awk -v console="$1" '
    BEGIN {
      while ((getline line < console) > 0) {
        if (line ~ /^[ \t]+[0-9]+ - .* \((Skipped|Not Run|Disabled)\)$/) {
          name = line
          sub(/^[ \t]+[0-9]+ - /, "", name)
          sub(/ \((Skipped|Not Run|Disabled)\)$/, "", name)
          notRun[name] = 1
        }
      }
    }
    /^[0-9]+\/[0-9]+ Testing: / { test = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", test); next }
    /^Output:$/ { getline; inOutput = 1; caught = 0; said = ""; last = ""; next }
    /^<end of output>$/ {
      inOutput = 0
      if (test in notRun) print "  skipped " test ": " (said != "" ? said : (last != "" ? last : "(no reason given)"))
      next
    }
    !inOutput { next }
    /: Skipped$/ { caught = 1; reason = ""; next }
    caught && /^\[  SKIPPED \] / {
      name = $0
      sub(/^\[  SKIPPED \] /, "", name)
      sub(/ \([0-9]+ ms\)$/, "", name)
      print "  skipped " test " " name ": " (reason != "" ? reason : "(no reason given)")
      caught = 0
      next
    }
    caught { if ($0 != "") reason = (reason == "" ? $0 : reason " " $0); next }
    /^SKIPPED: / { said = $0; sub(/^SKIPPED: /, "", said) }
    $0 != "" { last = $0 }
  ' "$2"
}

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
  # A skip is never read as a pass: the 32-bit tests report skipped on kernels that cannot
  # run 32-bit programs, and a case may skip inside a program that passes. Each is listed
  # with its reason.
  line="$preset: $(grep -E 'tests passed' "$log" | tail -n 1)"
  skips=$(skipped_tests "$log" "build/$preset/Testing/Temporary/LastTest.log")
  count=$(printf '%s' "$skips" | grep -c '^  skipped ' || true)
  [ "$count" -eq 0 ] || line+=" ($count skipped)"$'\n'"$skips"
  summary+=("$line")
  rm -f "$log"
done

echo "=== summary ==="
printf '%s\n' "${summary[@]}"
