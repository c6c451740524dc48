#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the whole suite with clang in build-clang/ (warnings as errors, as
# tools/build.sh builds it with gcc) and runs every test there, so that the
# code stays portable beyond one compiler.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-clang"
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVANT_WERROR=ON >/dev/null
cmake --build "$build" --parallel "${KORVANT_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$build/test-runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
cd "$build"
ctest --output-on-failure --parallel "${KORVANT_JOBS:-$(nproc)}" --timeout 600
