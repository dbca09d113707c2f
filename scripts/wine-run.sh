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
if [ "$arch" = win64 ]; then exec /usr/lib/wine/wine64 "$@"; fi
exec wine "$@"
