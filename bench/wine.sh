#!/usr/bin/env bash
# The Windows side of the benchmark, under 64-bit Wine: bench/wine.sh [N [WINDOW_N]]
# (default 10000 100000). Builds kalvon-cli.exe and kalvon.exe (the win64 preset) and the
# small Windows programs here, then measures kalvon-cli.exe's preview of N files against
# the Windows floor, and the window opening WINDOW_N files (0 leaves it out); see
# bench/README.md. KALVON_BENCH_WIN64_BUILD names the build folder (default build/win64),
# KALVON_BENCH_RUNS the measured runs per figure (default 5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALVON_BENCH_WIN64_BUILD:-$root/build/win64}
out=$root/bench/out
n=${1:-10000}
window_n=${2:-100000}

# The window needs a display: without one, the whole run goes onto a virtual one, so
# Wine's desktop process and the window share it.
if [ "$window_n" != 0 ] && [ -z "${DISPLAY:-}" ]; then
  KALVON_BENCH_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$n" "$window_n"
fi

# A bare virtual display has no window manager, and Wine then waits 2 s for one to confirm
# each top-level window before hiding it: every close would measure that wait, not the
# program. A desktop has one; so does the benchmark's own display.
window_manager=""
if [ "${KALVON_BENCH_OWN_DISPLAY:-}" = 1 ]; then
  if command -v matchbox-window-manager >/dev/null; then
    window_manager=matchbox-window-manager
    matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
    manager_pid=$!
    trap 'kill "$manager_pid" 2>/dev/null || true' EXIT
  else
    echo "wine.sh: matchbox-window-manager is missing (bash scripts/setup.sh installs it);" \
      "closing the window will include Wine's 2 s wait for a window manager" >&2
  fi
fi

cd "$root"
if [ "$build" = "$root/build/win64" ]; then
  cmake --preset win64 >/dev/null
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
cmake --build "$build" --target kalvon-cli kalvon -j2 >/dev/null
mkdir -p "$out"
x86_64-w64-mingw32-gcc -O2 -Wall -municode -o "$out/floor-win.exe" "$root/bench/floor_win.c"
x86_64-w64-mingw32-gcc -O2 -Wall -municode -o "$out/window-open.exe" "$root/bench/window_open.c"
cc -O2 -Wall -o "$out/measure" "$root/bench/measure.c"

# A prefix of the benchmark's own, as scripts/wine-run.sh keeps one per build, and one
# wineserver for all runs, so no run pays for starting it.
export WINEPREFIX=$out/wineprefix-win64 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
# wineserver starts in the prefix folder, so the folder must be there before it is.
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true
wineserver -p
trap 'wineserver -k 2>/dev/null || true; [ -z "${manager_pid:-}" ] || kill "$manager_pid" 2>/dev/null || true' EXIT
"$wine" wineboot >/dev/null 2>&1

python3 "$root/bench/wine_bench.py" --wine "$wine" \
  --cli "$build/src/cli/kalvon-cli.exe" --window "$build/src/window/win32/kalvon.exe" \
  --floor "$out/floor-win.exe" --window-open "$out/window-open.exe" --measure "$out/measure" \
  --out "$out" --results "$root/bench/RESULTS.md" --runs "${KALVON_BENCH_RUNS:-5}" \
  --window-manager "$window_manager" --command "bench/wine.sh $n $window_n" "$n" "$window_n"
