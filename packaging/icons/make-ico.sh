#!/usr/bin/env bash
# Renders kalvon-viduv.svg into the Windows icon packaging/windows/kalvon.ico (the sizes
# Explorer and the title bar ask for; 256 stored as PNG). Run after changing the drawing and
# commit the result: the builds take the committed .ico and need none of these tools.
# Needs librsvg2-bin (rsvg-convert) and icoutils (icotool).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=()
for size in 16 20 24 32 40 48 64 256; do
  rsvg-convert -w "$size" -h "$size" "$here/kalvon-viduv.svg" -o "$work/$size.png"
  if [ "$size" = 256 ]; then args+=(-r "$work/$size.png"); else args+=("$work/$size.png"); fi
done
icotool -c -o "$here/../windows/kalvon.ico" "${args[@]}"
