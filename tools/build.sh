#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds the whole suite in build/ (after installing what is missing),
# with warnings as errors as CI builds it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release -DKORVANT_WERROR=ON >/dev/null
cmake --build "$top/build" --parallel "${KORVANT_JOBS:-$(nproc)}" "$@"
