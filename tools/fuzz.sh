#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target for SECONDS (default 60), a few at a time, in a
# clang build with libFuzzer, ASan and UBSan (build-fuzz/), and prints one
# line per target: executions, crashes, leaks, out-of-memory, timeouts.
# A run's findings are kept in build-fuzz/findings/TARGET/ until the next
# run; copy each one into fuzz/regressions/TARGET/ once the reader is fixed.
# FUZZ_JOBS sets how many run at a time and how many compilers build (4).
# The data base and text targets take inputs of up to 1 MB, past the 192 KB
# beyond which files are read in pieces side by side; the XML ones a dictionary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
jobs=${FUZZ_JOBS:-4}
build="$top/build-fuzz"

CXX=clang++ CC=clang cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANT_FUZZ=ON -DKORVANT_BUILD_TESTS=OFF -DKORVANT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target korvant_fuzzers >/dev/null

# FUZZ_TARGETS="xls xlsx" runs only those.
targets=${FUZZ_TARGETS:-$(cd "$top/fuzz" && ls seeds)}
run_one() {
  local name=$1 corpus="$build/corpus/$1" findings="$build/findings/$1" log="$build/logs/$1.log"
  # Each run reports its own findings.
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  # glib keeps no frame pointers: only the slow unwinder sees through it to
  # the libgsf frame that fuzz/lsan.supp names.
  local unwind=""
  [ "$name" = xls ] && unwind=":fast_unwind_on_malloc=0"
  local shape=()
  case $name in
  ksdb | csv | text_lines | text_column) shape=(-max_len=1048576) ;;
  xlsx | ods) shape=(-max_len=262144 -dict="$top/fuzz/dictionaries/xml.dict") ;;
  esac
  # -fork keeps going after a finding, so one run counts them all.
  (cd "$findings" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=1$unwind" \
    LSAN_OPTIONS=suppressions="$top/fuzz/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1 "$build/bin/fuzz_$name" -fork=1 -ignore_crashes=1 \
    -ignore_ooms=1 -ignore_timeouts=1 -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=25 -print_final_stats=1 "${shape[@]}" "$corpus" "$top/fuzz/seeds/$name" \
    "$top/fuzz/regressions/$name" >"$log" 2>&1) || true
  local execs crashes leaks ooms timeouts
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' |
    awk '{s+=$1} END {print s+0}')
  if [ "$execs" = 0 ]; then
    execs=$(grep -o '#[0-9]*' "$log" | tail -1 | tr -d '#')
  fi
  crashes=$(find "$findings" -name 'crash-*' | wc -l)
  leaks=$(find "$findings" -name 'leak-*' | wc -l)
  ooms=$(find "$findings" -name 'oom-*' | wc -l)
  timeouts=$(find "$findings" -name 'timeout-*' | wc -l)
  printf '%-12s executions %12s  crashes %d  leaks %d  ooms %d  timeouts %d\n' \
    "$name" "${execs:-0}" "$crashes" "$leaks" "$ooms" "$timeouts"
}
export -f run_one
export build top seconds
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'
