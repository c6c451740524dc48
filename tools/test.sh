#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test; widget tests use Qt's offscreen platform.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
"$top/tools/check-format.sh"
"$top/tools/check-spdx.sh"
"$top/tools/build.sh"
export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime folder; CI machines and sudo shells often have none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$top/build/test-runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
cd "$top/build"
ctest --output-on-failure --parallel "${KORVANT_JOBS:-$(nproc)}" --timeout 600
