#!/usr/bin/env bash
# Builds the native preset and shows kalvon-cli at work on a few files of its own: a
# preview with Days (from the 1st, one day apart) and Seconds (from 0, one second apart)
# checked, then the same with --apply, which writes the dates and reads them back.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset native >/dev/null
cmake --build --preset native --target kalvon-cli >/dev/null
cli="$root/build/native/src/cli/kalvon-cli"

demo=$(mktemp -d "${TMPDIR:-/tmp}/kalvon-demo.XXXXXX")
trap 'rm -rf "$demo"' EXIT
cd "$demo"
touch -d '2016-03-15 10:20:30' 'holiday 01.jpg'
touch -d '2016-02-29 23:59:59' 'holiday 02.jpg'
touch -d '2016-12-31 08:00:05' 'notes.txt'
touch -d '2017-07-04 12:34:56' 'report.pdf'
# One name per line, as a file manager writes its list; the mark says UTF-8.
{ printf '\xEF\xBB\xBF'; printf '%s\n' 'holiday 01.jpg' 'holiday 02.jpg' 'notes.txt' 'report.pdf'; } > list.txt

run() { echo "\$ kalvon-cli $*"; "$cli" "$@"; echo; }
run list.txt --days 1,1 --seconds 0,1
run list.txt --days 1,1 --seconds 0,1 --format json
run list.txt --days 1,1 --seconds 0,1 --apply
echo "\$ ls -l --time-style=full-iso"
ls -l --time-style=full-iso 'holiday 01.jpg' 'holiday 02.jpg' notes.txt report.pdf
