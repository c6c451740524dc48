#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures of the help pages again from the programs themselves:
# the analysis program's tabs and Options dialog in English and Russian, the
# converter and Sketchwell. Run from anywhere in the repository; builds what
# it needs and writes into resources/Help/*/pictures/, which the README shows
# too. No display needed.
set -eu
cd "$(dirname "$0")/.."
tools/build.sh --target korvant_help_pictures >/dev/null
# A settings folder of its own: the user's stored options do not show.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
for lang in Eng Rus; do
  QT_QPA_PLATFORM=offscreen build/bin/korvant_help_pictures \
    "resources/Help/$lang/pictures" examples/oscillator.ksdb "$lang"
done
