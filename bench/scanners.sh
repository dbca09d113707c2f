#!/usr/bin/env bash
# Times the date scanners on long runs of one character: bench/scanners.sh [N]
# (default 80000). Builds in build/bench (KALVON_BENCH_BUILD names another folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALVON_BENCH_BUILD:-$root/build/bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKALVON_BENCH=ON >/dev/null
cmake --build "$build" --target scanners -j2 >/dev/null
"$build/bench/scanners" "$@"
