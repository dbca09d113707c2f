#!/usr/bin/env bash
# Builds the native preset and runs the demo of the calendar core.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build --preset native --target kalvon-demo >/dev/null
./build/native/src/cli/kalvon-demo
