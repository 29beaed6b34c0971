#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a built Scrivo package the way a user's system meets it:
#   1. its control data depends on the system's trained data and
#      dictionaries, and its file list holds the application folder, the
#      launcher, the menu entry, the icons, the metainfo, the manual page and
#      the documents, with Debian's data linked instead of copied;
#   2. the metainfo and the desktop entry it installs validate;
#   3. lintian finds no error (its warnings are printed);
#   4. the program unpacked into a throwaway root starts offscreen with a
#      private HOME and a picture on its command line, keeps everything in
#      that HOME and writes nothing beside itself.
#
#   check-deb.sh PACKAGE.deb
set -euo pipefail

deb=$1
work=$(mktemp -d)
app_pid=
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check-deb: $*" >&2
  exit 1
}

# 1. Control data and file list.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libtesseract5 tesseract-ocr-eng tesseract-ocr-osd \
              'hunspell-en-us | hunspell-dictionary' qt6-image-formats-plugins; do
  grep -qF -- "$needed" <<<"$depends" || fail "Depends does not name $needed"
done

dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' >"$work/files"
tessdata=./usr/lib/scrivo/tesseract/tessdata
expected=(
  ./usr/bin/scrivo ./usr/lib/scrivo/scrivo ./usr/lib/scrivo/installed
  "$tessdata/English.traineddata" "$tessdata/pdf.ttf"
  ./usr/lib/scrivo/Languages/ ./usr/lib/scrivo/samples/
  ./usr/lib/scrivo/licenses/THIRD-PARTY-NOTICES.txt
  ./usr/share/applications/scrivo.desktop
  ./usr/share/metainfo/io.scrivo.Scrivo.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/scrivo.svg
  ./usr/share/man/man1/scrivo.1.gz
  ./usr/share/doc/scrivo/copyright ./usr/share/doc/scrivo/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/scrivo.png")
done
for path in "${expected[@]}"; do
  grep -qE "^${path//./\\.}( -> |$)" "$work/files" || fail "the package lacks $path"
done
links=(
  "./usr/bin/scrivo -> ../lib/scrivo/scrivo"
  "$tessdata/osd.traineddata -> ../../../../share/tesseract-ocr/5/tessdata/osd.traineddata"
  "./usr/lib/scrivo/licenses/COPYING -> ../../../share/common-licenses/GPL-3"
  "./usr/share/doc/scrivo/THIRD-PARTY-NOTICES.txt -> ../../../lib/scrivo/licenses/THIRD-PARTY-NOTICES.txt"
)
for link in "${links[@]}"; do
  grep -qxF -- "$link" "$work/files" || fail "the package lacks the link $link"
done
echo "Files: $(grep -vc '/$' "$work/files") entries;" \
     "$(grep -c '^\./usr/lib/scrivo/.*[^/]$' "$work/files") in /usr/lib/scrivo," \
     "$(grep -c ' -> ' "$work/files") links"

# 2. What software centres and menus read.
root=$work/root
dpkg-deb -x "$deb" "$root"
metainfo=$(appstreamcli validate --no-net "$root/usr/share/metainfo/io.scrivo.Scrivo.metainfo.xml" 2>&1) ||
  fail "the metainfo does not validate: $metainfo"
! grep -qE '^[EW]: ' <<<"$metainfo" || fail "the metainfo has errors or warnings: $metainfo"
desktop=$(desktop-file-validate "$root/usr/share/applications/scrivo.desktop" 2>&1) ||
  fail "the desktop entry does not validate: $desktop"
[ -z "$desktop" ] || fail "the desktop entry has remarks: $desktop"

# 3. lintian (errors fail; warnings are for the maintainer to weigh).
lintian --fail-on error --info "$deb" || fail "lintian reports errors"

# 4. A start of the unpacked program with a private HOME.
snapshot() { (cd "$root" && find . -printf '%p %y %s %T@\n' | sort); }
snapshot >"$work/before"
home=$work/home
mkdir -p "$home"
data=$home/.local/share/BRINDLE/Scrivo
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
  "$root/usr/bin/scrivo" "$root/usr/lib/scrivo/samples/letter.png" >"$work/run.log" 2>&1 &
app_pid=$!
for _ in $(seq 60); do
  [ -s "$data/tesseract/tessdata/English.traineddata" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 1
done
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start: $(cat "$work/run.log")"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
cmp -s "$root/${tessdata#./}/English.traineddata" "$data/tesseract/tessdata/English.traineddata" ||
  fail "the shipped English model was not copied to $data"
snapshot >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "the program wrote beside itself"
echo "check-deb: $deb is fine"
