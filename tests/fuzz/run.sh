#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in a build folder of their own and runs each
# for SECONDS, all at once. Exits 1 when any target finds something; the
# input that found it is kept under the build folder's findings/.
#
#   tests/fuzz/run.sh SECONDS [TARGET...]     targets: pcx linetab scores bestworm colours shells replays net
#                                              (net: the server's request handling)
#
# DODIRUDA_FUZZ_BUILD names the build folder (default build-fuzz), and
# DODIRUDA_FUZZ_WORKERS the processes per target (default 1). The seeds in
# tests/fuzz/corpus/ are read, never written: what the fuzzer adds stays in
# the build folder's corpus/.
set -euo pipefail

seconds=${1:?usage: tests/fuzz/run.sh SECONDS [TARGET...]}
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${DODIRUDA_FUZZ_BUILD:-$root/build-fuzz}
workers=${DODIRUDA_FUZZ_WORKERS:-1}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pcx linetab scores bestworm colours shells replays net)

# The longest input each reader is given: a picture of 320 x 200 and a file
# just past the line table's capacity need room; the text files are short.
declare -A max_len=([pcx]=140000 [linetab]=140000 [scores]=4096 [bestworm]=8192 [colours]=1024 [shells]=8192
                   [replays]=140000 [net]=16384)

# A build folder that already builds the fuzz targets (./test's) is used as
# it is configured.
if ! grep -q '^DODIRUDA_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_PROJECT_INCLUDE="$root/cmake/fuzz.cmake" -DDODIRUDA_FUZZ=ON \
    -DDODIRUDA_SDL=OFF -DDODIRUDA_TESTS=OFF -DDODIRUDA_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/findings"
declare -A pid
for target in "${targets[@]}"; do
  [ -n "${max_len[$target]:-}" ] || { echo "no fuzz target $target" >&2; exit 2; }
  corpus="$build/corpus/$target"
  logs="$build/logs/$target"
  rm -rf "$logs"
  mkdir -p "$corpus" "$logs"
  (
    cd "$logs"
    "$build/fuzz_$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=30 \
      -rss_limit_mb=2048 -print_final_stats=1 -jobs="$workers" -workers="$workers" \
      -artifact_prefix="$build/findings/$target-" "$corpus" "$root/tests/fuzz/corpus/$target" \
      >run.log 2>&1
  ) &
  pid[$target]=$!
done

found=0
for target in "${targets[@]}"; do
  status=0
  wait "${pid[$target]}" || status=$?
  logs="$build/logs/$target"
  runs=$(cat "$logs"/*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{ n += $1 } END { print n + 0 }')
  if [ "$status" -eq 0 ] && ! grep -qE '^(==[0-9]+== *ERROR|SUMMARY: |fuzz finding)' "$logs"/*.log; then
    echo "fuzz_$target: $runs inputs in ${seconds}s x $workers, nothing found"
  else
    found=1
    echo "fuzz_$target: FOUND something (status $status) after $runs inputs; logs in $logs, inputs in $build/findings/"
    grep -hE 'fuzz finding|ERROR|SUMMARY|Test unit written' "$logs"/*.log | awk '!seen[$0]++' | head -20
  fi
done
exit "$found"
