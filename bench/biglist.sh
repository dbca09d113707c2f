#!/usr/bin/env bash
# Big list files: bench/biglist.sh. Builds kalvon-cli (Release, in build/bench;
# KALVON_BENCH_BUILD names another folder) and measures its preview, best of three runs
# (wall seconds, peak RSS), on
#   - lists of 100,000 and 1,000,000 lines naming 1,000 existing files in turn (is the
#     time linear in the list, and what does an entry cost beyond its name);
#   - a list of one line of 50,000,000 bytes (a name no system takes: reported, dropped);
#   - a list file one byte over the 256 MiB limit (sparse; refused before reading).
# KALVON_BENCH_CLI names another kalvon-cli to measure (an older build), unbuilt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALVON_BENCH_BUILD:-$root/build/bench}
out=$root/bench/out/biglist
cli=${KALVON_BENCH_CLI:-$build/src/cli/kalvon-cli}
if [ -z "${KALVON_BENCH_CLI:-}" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target kalvon-cli -j2 >/dev/null
fi
mkdir -p "$out"
cc -O2 -Wall -o "$root/bench/out/measure" "$root/bench/measure.c"
measure=$root/bench/out/measure

cd "$out"
if [ ! -f f999.txt ]; then
  for i in $(seq -f '%03g' 0 999); do touch -d "2016-01-01 08:00" "f$i.txt"; done
fi
python3 - <<'PY'
names = [f"f{i:03d}.txt\n" for i in range(1000)]
for n in (1, 100_000, 1_000_000):
    with open(f"list-{n}.txt", "w") as f:
        f.writelines(names[i % 1000] for i in range(n))
with open("list-oneline.txt", "w") as f:
    f.write("a" * 50_000_000 + "\n")
with open("list-toolarge.txt", "wb") as f:
    f.truncate(256 * 1024 * 1024 + 1)
PY

best() {  # best wall time and peak RSS of three runs: "seconds KiB status"
  for _ in 1 2 3; do "$measure" "$cli" --days 1,1 --seconds 0,1 "$1" 2>/dev/null; done |
    sort -n | head -n 1 | awk '{print $1, $3, $4}'
}
printf '%-28s %10s %12s %6s\n' list "wall s" "peak KiB" status
for list in list-1.txt list-100000.txt list-1000000.txt list-oneline.txt list-toolarge.txt; do
  read -r wall peak status < <(best "$list")
  printf '%-28s %10.3f %12d %6d\n' "$list" "$wall" "$peak" "$status"
done
