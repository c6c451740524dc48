#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ (no benchmarks, light optimisation so that CI's two cores
# manage) and runs every test there. An undefined behaviour, a memory error
# or a leak fails its test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-sanitize"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
  -DKORVANT_SANITIZE=ON -DKORVANT_BUILD_BENCH=OFF -DKORVANT_WERROR=ON >/dev/null
cmake --build "$build" --parallel "${KORVANT_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$build/test-runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$top/tools/lsan.supp":print_suppressions=0
cd "$build"
ctest --output-on-failure --parallel "${KORVANT_JOBS:-$(nproc)}" --timeout 1200
