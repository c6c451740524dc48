#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check-install.sh BUILD_DIR DATA_BASE: installs BUILD_DIR into a temporary
# DESTDIR and checks the result the way a desktop and a user meet it.
set -euo pipefail
build=$1
data_base=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"
apps="org.korvant.KorvantSystem org.korvant.KorvantConverter org.korvant.Sketchwell"

for program in KORVANT_system KORVANT_converter Sketchwell; do
  [ -x "$root/bin/$program" ] || fail "no program bin/$program"
  # Guards against a program that finds its libraries only in the build tree.
  libraries=$(ldd "$root/bin/$program")
  ! grep 'not found' <<<"$libraries" || fail "bin/$program misses libraries"
  grep -q "$stage/usr/bin/../lib/korvant/libkorvant_core.so" <<<"$libraries" ||
    fail "bin/$program does not use the installed libraries"
done
for folder in Languages Help; do
  [ -n "$(ls -A "$root/share/korvant/$folder" 2>/dev/null)" ] || fail "share/korvant/$folder is empty"
done

for app in $apps; do
  desktop-file-validate "$root/share/applications/$app.desktop" || fail "$app.desktop"
  appstreamcli validate --no-net "$root/share/metainfo/$app.metainfo.xml" >/dev/null ||
    fail "$app.metainfo.xml: $(appstreamcli validate --no-net "$root/share/metainfo/$app.metainfo.xml")"
  [ -s "$root/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no scalable icon of $app"
  for size in 16 22 24 32 48 64 128 256; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/$app.png"
    [ -s "$png" ] || fail "no ${size}px icon of $app"
    # Width and height from the PNG header, bytes 16 to 23.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
      awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x$height"
  done
done

# The MIME types compile, and map the two file kinds to the analysis program.
mime="$stage/mime"
mkdir -p "$mime/packages"
cp "$root/share/mime/packages/korvant.xml" "$mime/packages/"
update-mime-database "$mime" || fail "korvant.xml does not compile"
grep -q 'application/x-korvant-database:\*\.ksdb' "$mime/globs" || fail "no glob for .ksdb"
grep -q 'application/x-korvant-project:\*\.ksp' "$mime/globs" || fail "no glob for .ksp"
for type in application/x-korvant-database application/x-korvant-project; do
  grep -q "MimeType=.*$type;" "$root/share/applications/org.korvant.KorvantSystem.desktop" ||
    fail "KORVANT system does not open $type"
done

# The installed batch converter runs on its own libraries.
"$root/bin/KORVANT_converter" --to xlsx "$data_base" "$stage/out.xlsx" >/dev/null ||
  fail "the installed converter failed"
[ -s "$stage/out.xlsx" ] || fail "the installed converter wrote nothing"
# The installed analysis program starts from its own tree: it replays a
# project of two columns (phase and pseudo-phase portrait) into pictures.
{
  printf '2\r\n41\r\n'
  for _ in $(seq 24); do printf -- '-1\r\n'; done
  printf '0\r\n1\r\n5\r\n0\r\n1\r\n1\r\n5\r\n'
  awk 'BEGIN { printf "sin\r\n"; for (i = 0; i < 40; i++) printf "%.4f\r\n", sin(i * 0.3);
               printf "cos\r\n"; for (i = 0; i < 40; i++) printf "%.4f\r\n", cos(i * 0.3) }'
} >"$stage/portraits.ksp"
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$stage/config" \
  "$root/bin/KORVANT_system" --save-pictures "$stage/p" --format png "$stage/portraits.ksp" ||
  fail "the installed KORVANT_system did not save the pictures"
for picture in p.png p-pp.png p-ppp.png; do
  [ -s "$stage/$picture" ] || fail "the installed KORVANT_system wrote no $picture"
done
echo "install tree complete and valid"
