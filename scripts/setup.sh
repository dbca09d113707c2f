#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Kalvon Viduv: the
# native toolchain and GoogleTest, the MinGW-w64 cross compilers for the two Windows
# builds, Wine (64- and 32-bit) to run their tests, clang with libFuzzer for fuzz/, and the
# image tools the media tests write dates with. Packages already present are
# skipped, so a second run costs only the check.
set -euo pipefail

packages=(
  cmake g++ make libgtest-dev googletest locales tzdata qt6-base-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 wine32:i386 xvfb xauth
  # The window manager bench/wine.sh runs on its virtual display, as a desktop has one.
  matchbox-window-manager
  dpkg-dev lintian desktop-file-utils zip unzip
  clang libclang-rt-14-dev
  # Real writers of dated photos and videos for the media tests (never used at run time).
  exiv2 libimage-exiftool-perl libheif-examples imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The date tests read real locales; generate the two they use where they are missing.
for loc in en_US de_DE; do
  if ! locale -a 2>/dev/null | grep -qix "$loc.utf-\?8"; then
    $sudo localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
  fi
done

# The name tests read lists in a Latin-1 locale, where a byte is a character of its own.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.iso-\?8859-\?1'; then
  $sudo localedef -i de_DE -f ISO-8859-1 de_DE.ISO-8859-1
fi

# The name tests and the list-file harness read names in the character sets whose decoding
# is not one-to-one by itself (two forms of a character, ASCII look-alikes, joined marks, a
# letter held back). A locale that cannot be made fails those tests, so say so here.
for pair in zh_CN:GB18030 zh_TW:BIG5 zh_HK:BIG5-HKSCS zh_TW:EUC-TW hy_AM:ARMSCII-8 \
            yi_US:CP1255 vi_VN:CP1258 vi_VN:TCVN5712-1; do
  lang=${pair%%:*} charset=${pair#*:}
  name=$lang.$charset
  [ "$charset" != TCVN5712-1 ] || name=$lang.TCVN
  if [ "$(LC_ALL=$name locale charmap 2>/dev/null)" != "$charset" ]; then
    $sudo localedef -i "$lang" -f "$charset" "$name" ||
      echo "setup: could not make the locale $name; the name tests will fail" >&2
  fi
done
