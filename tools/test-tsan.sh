#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the threaded readers, the parallel helper and their tests with
# ThreadSanitizer in build-tsan/ (light optimisation, so that CI's two cores
# manage) and runs them: the core's tests (the parallel helper, text files
# read in pieces side by side), the table's (data bases, CSV) and the fuzz
# seeds and regressions of every reader (.xlsx cut into segments parsed side
# by side, .xls numbers formatted side by side). A data race or a lock taken
# in two orders fails the run. `tools/test-tsan.sh workbook_tests` adds the
# workbook tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-tsan"
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
  -DKORVANT_TSAN=ON -DKORVANT_BUILD_BENCH=OFF -DKORVANT_WERROR=ON >/dev/null
programs=(platform_core_tests table_tests "$@")
replays=(ksdb text_column csv text_lines xlsx xls ods xlsb)
targets=("${programs[@]}")
for r in "${replays[@]}"; do targets+=("fuzz_${r}_replay"); done
cmake --build "$build" --parallel "${KORVANT_JOBS:-$(nproc)}" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$build/test-runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tools/tsan.supp"
cd "$build"
# Each program whole in one process: ThreadSanitizer's start costs more than
# most of the tests.
for program in "${programs[@]}"; do
  echo "== $program"
  timeout 1200 "bin/$program" --gtest_brief=1
done
ctest --output-on-failure --parallel "${KORVANT_JOBS:-$(nproc)}" --timeout 600 -R '^fuzz_replay\.('"$(
  IFS='|'
  echo "${replays[*]}"
)"')$'
