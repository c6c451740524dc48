#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the suite and starts KORVANT_system on the shipped example data base.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/build.sh" --target KORVANT_system
data="$top/examples/oscillator.ksdb"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting on a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$top/build/bin/KORVANT_system" "$data"
fi
exec "$top/build/bin/KORVANT_system" "$data"
