#!/usr/bin/env bash
# Runs a Windows test program under Wine in a prefix inside its own build tree, so test runs
# never touch the user's ~/.wine. Usage: wine-run.sh win32|win64 PROGRAM [ARGS...]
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
if [ "$arch" = win32 ] && ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  # 32-bit Wine needs a kernel that runs 32-bit programs (IA-32 emulation); some virtual
  # machines leave it out. The program is built, but cannot be run here.
  echo "SKIPPED: this kernel cannot run 32-bit programs, so 32-bit Wine cannot start" >&2
  exit 77
fi
if [ "$arch" = win64 ]; then exec /usr/lib/wine/wine64 "$@"; fi
exec wine "$@"
