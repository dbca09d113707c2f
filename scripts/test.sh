#!/usr/bin/env bash
# Builds and tests all three presets: native (Linux), win64 and win32 (MinGW-w64 cross
# builds whose tests run under Wine). Pass preset names to run only those.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native win64 win32)

for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
