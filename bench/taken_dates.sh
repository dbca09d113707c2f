#!/usr/bin/env bash
# The taken-date reader over many files: bench/taken_dates.sh [JPEGS [MOVIES]]
# (default 10000 1000). Builds taken-date-probe (Release, -DKALVON_BENCH=ON, in
# build/bench or KALVON_BENCH_BUILD) and the C floor, makes the files once under
# bench/out/taken/ (JPEGs of about 200 KB dated by exiftool, movies of 100 MB with their
# movie box at the end, sparse) and times the reader against the floor (open, read of the
# first 64 KiB, close), kalvon-cli's preview with --base taken (the reader behind the
# whole tool) and exiv2 over the same files; see bench/README.md.
# Needs convert, exiftool and exiv2 (scripts/setup.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALVON_BENCH_BUILD:-$root/build/bench}
out=$root/bench/out
jpegs=${1:-10000}
movies=${2:-1000}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKALVON_BENCH=ON >/dev/null
cmake --build "$build" --target taken-date-probe kalvon-cli -j2 >/dev/null
mkdir -p "$out"
cc -O2 -Wall -o "$out/read_floor" "$root/bench/read_floor.c"
cc -O2 -Wall -o "$out/measure" "$root/bench/measure.c"
python=$(python3 -c 'import sys; print(sys.executable)')

"$python" "$root/bench/taken_dates.py" --probe "$build/bench/taken-date-probe" --floor "$out/read_floor" \
  --cli "$build/src/cli/kalvon-cli" \
  --measure "$out/measure" --out "$out/taken" --results "$root/bench/RESULTS.md" \
  --runs "${KALVON_BENCH_RUNS:-5}" --command "bench/taken_dates.sh $jpegs $movies" "$jpegs" "$movies"
