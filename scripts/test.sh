#!/usr/bin/env bash
# Builds and tests all three presets: win32 and win64 (MinGW-w64 cross builds whose tests
# run under Wine) and native (Linux). Pass preset names to run only those.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
# The native run goes last, so the closing summary is that of a build whose tests all run
# here (the 32-bit tests report skipped on kernels that cannot run 32-bit programs).
[ ${#presets[@]} -gt 0 ] || presets=(win32 win64 native)

for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
