#!/usr/bin/env bash
# The benchmark in one command: bench/run.sh [N...] (default 10000 100000).
# Builds kalvon-cli (Release) and the C floor, then for each N makes N dated files and
# measures kalvon-cli against the floor and a Python script; see bench/README.md.
# KALVON_BENCH_BUILD names the build folder (default build/bench), KALVON_BENCH_RUNS the
# measured runs per figure (default 5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALVON_BENCH_BUILD:-$root/build/bench}
out=$root/bench/out
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 100000)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target kalvon-cli -j2 >/dev/null
mkdir -p "$out"
cc -O2 -Wall -o "$out/floor" "$root/bench/floor.c"
cc -O2 -Wall -o "$out/measure" "$root/bench/measure.c"
# The interpreter itself: a version manager's shim would add its own start-up to each run.
python=$(python3 -c 'import sys; print(sys.executable)')

"$python" "$root/bench/bench.py" --cli "$build/src/cli/kalvon-cli" --floor "$out/floor" \
  --measure "$out/measure" --python "$python" --out "$out" --results "$root/bench/RESULTS.md" \
  --runs "${KALVON_BENCH_RUNS:-5}" --command "bench/run.sh ${counts[*]}" "${counts[@]}"
