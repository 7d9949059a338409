#!/usr/bin/env bash
# Builds the .deb with CPack and checks its control data: the libraries the programs
# and the window programs link become dependencies, the converters are named, and the files are where the
# installed tree has them. Usage: check_deb.sh <build dir>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$(ls "$work"/*.deb)"
[ "$(wc -l <<<"$deb")" -eq 1 ] || fail "expected one package, got: $deb"

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6core6 libqt6widgets6 libqt6printsupport6 libpcre2-8-0 libpcre2-16-0 \
           'libicu[0-9]' 'libstdc\+\+6' libc6 poppler-utils libqt6svg6; do
  grep -Eq "(^|, )$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
grep -q "libreoffice-writer" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "no LibreOffice in Recommends"

files="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for f in ./usr/bin/QuillonUni ./usr/bin/QuillonAnsi \
         ./usr/libexec/quillon/QuillonUni-window ./usr/libexec/quillon/QuillonAnsi-window \
         ./usr/share/applications/com.brevanta.QuillonUni.desktop \
         ./usr/share/mime/packages/com.brevanta.Quillon.xml \
         ./usr/share/icons/hicolor/scalable/apps/com.brevanta.Quillon.svg \
         ./usr/share/man/man1/QuillonAnsi.1; do
  grep -qx -- "$f" <<<"$files" || fail "package lacks $f"
done
echo "deb: ok ($(basename "$deb"))"
