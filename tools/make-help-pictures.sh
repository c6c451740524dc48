#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures of the help pages again from the programs themselves:
# the analysis program's tabs and Options dialog in English and Russian, and
# the converter's and Sketchwell's windows. Run from the repository after a
# build (tools/build.sh); writes into resources/Help/*/pictures/.
set -eu
cd "$(dirname "$0")/.."
bin=build/bin
data=examples/oscillator.ksdb
tools/build.sh --target korvant_help_pictures KORVANT_converter Sketchwell >/dev/null
# A settings folder of its own: the user's stored options do not show.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

for lang in Eng Rus; do
  QT_QPA_PLATFORM=offscreen "$bin/korvant_help_pictures" "resources/Help/$lang/pictures" "$data" "$lang"
done

# The two companion programs as a desktop shows them: started on a virtual
# screen, photographed after their splash, cut to the window.
shoot() {
  out=$1
  shift
  xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    "$@" & pid=$!
    sleep 6
    import -window root "$0"
    kill $pid' "$out" "$@"
  convert "$out" -trim +repage "$out"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$XDG_CONFIG_HOME"' EXIT
shoot "$tmp/converter.png" "$bin/KORVANT_converter"
shoot "$tmp/sketchwell.png" "$bin/Sketchwell"
for lang in Eng Rus; do
  cp "$tmp/converter.png" "$tmp/sketchwell.png" "resources/Help/$lang/pictures/"
done
