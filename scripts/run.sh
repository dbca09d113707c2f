#!/usr/bin/env bash
# Builds the native preset and runs Kalvon Viduv on a demo folder of a few files of its own.
# With a display, the window opens on them (as a file manager would start it: a list file
# naming the files); close it to end. Without one, kalvon-cli shows the same job: a preview
# with Days (from the 1st, one day apart) and Seconds (from 0, one second apart) checked,
# then the same with --apply, which writes the dates and reads them back.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset native >/dev/null
cmake --build --preset native >/dev/null
cli="$root/build/native/src/cli/kalvon-cli"
window="$root/build/native/src/window/qt/kalvon"

demo=$(mktemp -d "${TMPDIR:-/tmp}/kalvon-demo.XXXXXX")
trap 'rm -rf "$demo"' EXIT
cd "$demo"
touch -d '2016-03-15 10:20:30' 'holiday 01.jpg'
touch -d '2016-02-29 23:59:59' 'holiday 02.jpg'
touch -d '2016-12-31 08:00:05' 'notes.txt'
touch -d '2017-07-04 12:34:56' 'report.pdf'
# One name per line, as a file manager writes its list; the mark says UTF-8.
{ printf '\xEF\xBB\xBF'; printf '%s\n' "$demo/holiday 01.jpg" "$demo/holiday 02.jpg" "$demo/notes.txt" "$demo/report.pdf"; } > list.txt

if [ -x "$window" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the window on $demo (check Days, then Start; Close ends the demo)."
  "$window" "$demo/list.txt"
  echo "\$ ls -l --time-style=full-iso"
  ls -l --time-style=full-iso 'holiday 01.jpg' 'holiday 02.jpg' notes.txt report.pdf
  exit 0
fi

if [ -x "$window" ]; then
  echo "No display here, so the window cannot open: run this on a desktop, or under a"
  echo "virtual display with 'xvfb-run -a bash scripts/run.sh'. Showing kalvon-cli instead."
else
  echo "The window was not built (Qt 6 missing: run scripts/setup.sh). Showing kalvon-cli."
fi
echo
run() { echo "\$ kalvon-cli $*"; "$cli" "$@"; echo; }
run list.txt --days 1,1 --seconds 0,1
run list.txt --days 1,1 --seconds 0,1 --format json
run list.txt --days 1,1 --seconds 0,1 --apply
echo "\$ ls -l --time-style=full-iso"
ls -l --time-style=full-iso 'holiday 01.jpg' 'holiday 02.jpg' notes.txt report.pdf
