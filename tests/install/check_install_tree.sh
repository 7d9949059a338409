#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks the tree: the programs run from
# there, the desktop entries and the MIME types validate, and the MIME magic names the
# project files of each program, the programs load no window libraries and a window start
# runs in the window programs. Usage:
# check_install_tree.sh <build dir> <mime probe> <window programs' folder below the prefix>
set -euo pipefail
build="$1"
probe="$2"
windowdir="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A report of the wide program is UTF-16 with its mark; the 8-bit one's is as it stands.
decode() {
  if [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = "fffe" ]; then
    iconv -f UTF-16 -t UTF-8 "$1" | tr -d '\r'
  else
    tr -d '\r' <"$1"
  fi
}

DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >/dev/null
root="$work/dest/usr"
share="$root/share"

for f in bin/QuillonUni bin/QuillonAnsi "$windowdir/QuillonUni-window" "$windowdir/QuillonAnsi-window" \
         share/applications/com.brevanta.QuillonUni.desktop \
         share/applications/com.brevanta.QuillonAnsi.desktop \
         share/icons/hicolor/scalable/apps/com.brevanta.Quillon.svg \
         share/mime/packages/com.brevanta.Quillon.xml \
         share/man/man1/QuillonUni.1 share/man/man1/QuillonAnsi.1; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done

# Desktop entries: valid, and naming what is installed beside them.
for program in QuillonUni QuillonAnsi; do
  entry="$share/applications/com.brevanta.$program.desktop"
  desktop-file-validate "$entry" || fail "$entry does not validate"
  grep -qx "Exec=$program %F" "$entry" || fail "$entry does not start $program"
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  [ -e "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry names a missing icon $icon"
  for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
    grep -q "<mime-type type=\"$type\">" "$share/mime/packages/com.brevanta.Quillon.xml" ||
      fail "$entry names an unknown type $type"
  done
done

xmllint --noout "$share/icons/hicolor/scalable/apps/com.brevanta.Quillon.svg"
xmllint --noout "$share/mime/packages/com.brevanta.Quillon.xml"
# update-mime-database rejects what the desktop would not read, and builds the cache
# through which the probe sees the types.
out="$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$share" update-mime-database "$share/mime" 2>&1)"
[ -z "$out" ] || fail "update-mime-database: $out"

# Man pages: groff warns about anything it cannot set.
for program in QuillonUni QuillonAnsi; do
  out="$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$share/man/man1/$program.1" 2>&1)"
  [ -z "$out" ] || fail "$program.1: $out"
  grep -q "^\.TH $program 1" "$share/man/man1/$program.1" || fail "$program.1 has no title"
done

# The magic of the first line, whatever the file is called.
mkdir "$work/types"
printf '\xff\xfe' > "$work/types/wide.dat"
printf 'Unicode Quillon File\r\nFileVer 1.0\r\n' | iconv -f UTF-8 -t UTF-16LE >> "$work/types/wide.dat"
printf '\xef\xbb\xbfUnicode Quillon File\r\nFileVer 1.0\r\n' > "$work/types/wide-utf8.dat"
printf 'Quillon File\r\nFileVer 1.0\r\n' > "$work/types/narrow.dat"
printf 'Quillon Files are not this\r\n' > "$work/types/other.dat"
types="$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$share" "$probe" \
  "$work/types/wide.dat" "$work/types/wide-utf8.dat" "$work/types/narrow.dat" \
  "$work/types/other.dat")"
expected="application/x-quillon-unicode-project
application/x-quillon-unicode-project
application/x-quillon-project"
[ "$(head -n 3 <<<"$types")" = "$expected" ] || fail "MIME magic gave: $types"
case "$(tail -n 1 <<<"$types")" in
  application/x-quillon-*) fail "MIME magic took another file for a project" ;;
esac

# The installed programs: their version, and a hidden search that finds one file of two.
mkdir -p "$work/tree/sub"
printf 'a needle here\n' > "$work/tree/sub/hit.txt"
printf 'nothing\n' > "$work/tree/miss.txt"
for program in QuillonUni QuillonAnsi; do
  version="$("$root/bin/$program" --version)"
  [[ "$version" == "$program "[0-9]* ]] || fail "$program --version printed: $version"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" \
    "$root/bin/$program" -STX=needle -S -STS -HIDE -AUTOCLOSE -RF="$work/$program.report" \
    "$work/tree" >"$work/$program.out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$program hidden search exited $status: $(cat "$work/$program.out")"
  report="$(decode "$work/$program.report")"
  grep -q "^2 files are scanned" <<<"$report" || fail "$program report: $report"
  grep -q "^1 files are selected with matches" <<<"$report" || fail "$program report: $report"
done
# What a user runs loads Qt Core, not the window libraries; the window programs do.
for program in QuillonUni QuillonAnsi; do
  [ -x "$root/$windowdir/$program-window" ] || fail "$windowdir/$program-window can not run"
  libs="$(LD_TRACE_LOADED_OBJECTS=1 "$root/bin/$program")"
  grep -q libQt6Core <<<"$libs" || fail "$program does not load Qt Core: $libs"
  if grep -Eq 'libQt6(Widgets|Gui|PrintSupport|DBus)|libX11|libxcb|libGL' <<<"$libs"; then
    fail "$program loads window libraries: $libs"
  fi
  grep -q libQt6Widgets <<<"$(LD_TRACE_LOADED_OBJECTS=1 "$root/$windowdir/$program-window")" ||
    fail "$program-window does not load Qt Widgets"
done

# A window start (on Qt's offscreen platform) runs its search in the installed window
# program, which finds the converter beside the program the user ran: a pdftotext in bin/
# that writes the needle (its output is the fifth argument).
mkdir -p "$work/wtree"
printf '%%PDF-1.4 nothing to see\n' > "$work/wtree/doc.pdf"
printf 'nothing\n' > "$work/wtree/miss.txt"
printf '#!/bin/sh\nprintf "the needle\\n" > "$5"\n' > "$root/bin/pdftotext"
chmod 755 "$root/bin/pdftotext"
for program in QuillonUni QuillonAnsi; do
  out="$work/$program.window.report"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" \
    "$root/bin/$program" -STX=needle -STS -RF="$out" "$work/wtree" >"$work/$program.wout" 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    [ -e "$out" ] || ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -e "$out" ] || fail "$program window start wrote no report: $(cat "$work/$program.wout")"
  report="$(decode "$out")"
  grep -q "^2 files are scanned" <<<"$report" || fail "$program window report: $report"
  grep -q "^1 files are selected with matches" <<<"$report" || fail "$program window report: $report"
done
echo "install tree: ok"
