#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the threaded code and its tests with ThreadSanitizer in build-tsan/
# (light optimisation, so that CI's two cores manage) and runs them: the
# core's tests (the parallel helper, text files read in pieces side by
# side), the table's (data bases, CSV), the workbooks' (.xlsx cut into
# segments parsed side by side, .xls numbers formatted side by side), the
# numeric code's, the charts' (dense curves drawn side by side), the graphs'
# phase portraits, the converter's (its window in this process, its command
# line as a program of its own, built with the sanitizer too) and the fuzz
# seeds and regressions of every reader. A data race or a lock taken in two
# orders fails the run. Further test programs named on the command line are
# run too.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-tsan"
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
  -DKORVANT_TSAN=ON -DKORVANT_BUILD_BENCH=OFF -DKORVANT_WERROR=ON >/dev/null
programs=(platform_core_tests table_tests workbook_tests test_numeric chart_tests graph_tests "$@")
# The tests each program runs here (all by default); the other builds run
# every test.
# - Left out, the tests that start another program: QProcess starts it
#   sharing our memory until it execs (clone with CLONE_VM | CLONE_VFORK), the
#   sanitizer runs its after-fork bookkeeping in that child on the main
#   thread's own state, and from then on, for the rest of the process, sees no
#   synchronisation by the main thread: every later hand-off to a pool thread
#   reads as a race, and a real race of the main thread goes unseen.
# - Of the graphs' tests, the phase portraits only: the other window tests
#   make Qt run work on its own thread pool, which synchronises inside Qt, a
#   library not built with the sanitizer.
declare -A tests=(
  [workbook_tests]="-WorkbookExport.XlsxReadByAnIndependentReader:WorkbookExport.XlsReadByAnIndependentReader:WorkbookExport.XlsTextsOverManyContinueRecordsReadBackWhole:XlsxWriter.TextsSurviveBothReaders:XlsxWriter.TextsThatReadAsNumbersBecomeNumberCells:XlsxWriter.DimensionIsTheUsedRange"
  [graph_tests]="PhaseViews.*:PhaseViewMessages.*"
)
replays=(ksdb text_column csv text_lines xlsx xls ods xlsb)
targets=("${programs[@]}" converter_tests KORVANT_converter)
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
  timeout 1200 "bin/$program" --gtest_brief=1 --gtest_filter="${tests[$program]:-*}"
done
# The converter's tests one process each, so that a program one test starts
# leaves the next test's checking whole. Left out: the decimal mark tests,
# which read in this process what the program they started wrote (see
# above), and the endless inputs, whose address space limit leaves the
# sanitizer no room for its shadow memory.
converter='^(ConverterForm|ConverterAboutBox|ConverterStartUp|ConverterCommandLine)\.'
endless='^ConverterCommandLine\.EndlessInputsEndInAnErrorThatNamesTheFile$'
fuzz='^fuzz_replay\.('"$(
  IFS='|'
  echo "${replays[*]}"
)"')$'
ctest --output-on-failure --parallel "${KORVANT_JOBS:-$(nproc)}" --timeout 600 \
  -R "$converter|$fuzz" -E "$endless"
