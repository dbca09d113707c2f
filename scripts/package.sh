#!/usr/bin/env bash
# Makes the release packages in build/packages/ and checks them:
#   kalvon-viduv_VERSION_amd64.deb     (native preset: Debian package, CPack)
#   kalvon-viduv-VERSION-win64.zip     (win64 preset: the three .exe, README.txt, LICENSE.txt)
#   kalvon-viduv-VERSION-win32.zip     (win32 preset: the same for 32-bit x86)
# Each preset is configured and built as needed first (nothing is rebuilt when it is up to
# date). The checks: the packages' contents, lintian, desktop-file-validate, and the
# programs' --version run from the .deb unpacked with dpkg-deb -x.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=$root/build/packages

for preset in native win64 win32; do
  echo "=== package $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  rm -rf "build/$preset/cpack"
  (cd "build/$preset" && cpack >/dev/null)
done

version=$(sed -n 's/^#define KALVON_VERSION "\(.*\)"$/\1/p' build/native/generated/kalvon_version.h)
deb=kalvon-viduv_${version}_amd64.deb
rm -rf "$out"
mkdir -p "$out"
cp "build/native/cpack/$deb" "$out/"
for arch in win64 win32; do cp "build/$arch/cpack/kalvon-viduv-$version-$arch.zip" "$out/"; done

echo "=== check ==="
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT

# The Debian package: what it installs, what lintian says, the desktop entry, the programs.
dpkg-deb -c "$out/$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$check/deb-contents"
for path in /usr/bin/kalvon /usr/bin/kalvon-cli /usr/bin/kalvon-open \
    /usr/share/applications/kalvon-viduv.desktop \
    /usr/share/icons/hicolor/scalable/apps/kalvon-viduv.svg \
    /usr/share/kio/servicemenus/kalvon-viduv.desktop \
    /usr/share/nemo/actions/kalvon-viduv.nemo_action \
    /usr/share/man/man1/kalvon.1.gz /usr/share/man/man1/kalvon-cli.1.gz /usr/share/man/man1/kalvon-open.1.gz \
    /usr/share/bash-completion/completions/kalvon-cli \
    /usr/share/doc/kalvon-viduv/copyright /usr/share/doc/kalvon-viduv/changelog.gz; do
  grep -qx "$path" "$check/deb-contents" || fail "$deb lacks $path"
done
[ "$(dpkg-deb -f "$out/$deb" Version)" = "$version" ] || fail "$deb is not version $version"
dpkg-deb -f "$out/$deb" Depends | grep -q libqt6widgets6 || fail "$deb does not depend on Qt 6 Widgets"

# Errors fail the check; lintian's other tags are shown. (As root it warns that it is.)
lintian --fail-on error "$out/$deb" || fail "lintian reports errors for $deb"

dpkg-deb -x "$out/$deb" "$check/deb"
desktop-file-validate "$check/deb/usr/share/applications/kalvon-viduv.desktop" || fail "desktop entry is not valid"
# "Open with" offers the tool for photos and videos, not only for files of no known type.
for type in image/jpeg video/mp4 application/octet-stream; do
  grep -q "^MimeType=\(.*;\)\?$type;" "$check/deb/usr/share/applications/kalvon-viduv.desktop" ||
    fail "desktop entry does not name $type"
done
for program in kalvon-cli kalvon-open; do
  got=$("$check/deb/usr/bin/$program" --version) || fail "$program --version failed"
  [ "$(echo "$got" | head -1)" = "$program (Kalvon Viduv) $version" ] ||
    fail "$program --version says '$got'"
  echo "$got" | grep -q 'MIT License' || fail "$program --version does not name the license"
done

# The ZIPs: the three programs of the right architecture, the README and the license.
for arch in win64 win32; do
  zip=kalvon-viduv-$version-$arch.zip
  folder=kalvon-viduv-$version-$arch
  mkdir -p "$check/$arch"
  (cd "$check/$arch" && unzip -q "$out/$zip")
  case $arch in
    win64) objdump=x86_64-w64-mingw32-objdump format=pei-x86-64 ;;
    win32) objdump=i686-w64-mingw32-objdump format=pei-i386 ;;
  esac
  for file in kalvon.exe kalvon-cli.exe kalvon-open.exe README.txt LICENSE.txt; do
    [ -f "$check/$arch/$folder/$file" ] || { fail "$zip lacks $folder/$file"; continue; }
    case $file in
      *.exe) "$objdump" -f "$check/$arch/$folder/$file" | grep -q "file format $format" ||
               fail "$zip: $file is not $format" ;;
    esac
  done
  grep -q '%UL' "$check/$arch/$folder/README.txt" || fail "$zip: README.txt does not name %UL"
  grep -q 'MIT License' "$check/$arch/$folder/LICENSE.txt" || fail "$zip: LICENSE.txt is not the MIT License"
done

[ "$failed" = 0 ] || exit 1
echo "Packages in build/packages:"
(cd "$out" && ls -l)
