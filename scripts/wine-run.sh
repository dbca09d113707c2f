#!/usr/bin/env bash
# Runs a Windows test program under Wine in a prefix inside its own build tree, so test runs
# never touch the user's ~/.wine. Usage: wine-run.sh win32|win64 PROGRAM [ARGS...]
#
# The program runs in the time zone Europe/Berlin (one hour east of UTC in winter, two in
# summer), whatever the machine's zone: Wine takes its zone from TZ when it starts, and the
# tests write their expected local times out for that zone. KALVON_WINE_TZ names another
# zone for a run of the zone tests.
set -euo pipefail
arch=$1
shift
build=$(cd "$(dirname "$1")" && pwd)
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
[ "$build" != / ] || build=$(cd "$(dirname "$1")" && pwd)
export WINEPREFIX="$build/wineprefix-$arch"
export WINEARCH=$arch
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export TZ="${KALVON_WINE_TZ:-Europe/Berlin}"

case $arch in
  win32) loader=/usr/lib/wine/wine ;;
  win64) loader=/usr/lib/wine/wine64 ;;
  *) echo "wine-run.sh: unknown architecture '$arch' (win32 or win64)" >&2; exit 2 ;;
esac
if [ ! -e "$loader" ]; then
  echo "wine-run.sh: $loader is missing: $arch Wine is not installed (bash scripts/setup.sh installs it)" >&2
  exit 1
fi
if [ ! -e "/usr/share/zoneinfo/$TZ" ]; then
  echo "wine-run.sh: the time zone $TZ is not installed (the tzdata package)" >&2
  exit 1
fi
if [ "$arch" = win32 ]; then
  # 32-bit Wine needs a kernel that runs 32-bit programs (IA-32 emulation); some virtual
  # machines leave it out. Only that is a skip: the loader is there, and the kernel refuses
  # its format. Any other failure to start fails.
  set +e
  probe=$(LC_ALL=C LANGUAGE=C bash -c '"$0" --version' "$loader" 2>&1)
  status=$?
  set -e
  if [ $status -eq 126 ] && [[ $probe == *"Exec format error"* ]]; then
    echo "SKIPPED: this kernel cannot run 32-bit programs (exec format error), so 32-bit Wine cannot start" >&2
    exit 77
  fi
  if [ $status -ne 0 ]; then
    echo "wine-run.sh: $loader --version failed with status $status: $probe" >&2
    exit 1
  fi
fi
if [ "$arch" = win64 ]; then exec "$loader" "$@"; fi
exec wine "$@"
