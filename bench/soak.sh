#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# Soak of the whole game on the headless machine: 10000 main-menu visits and
# 1000 games (or VISITS and GAMES), then the quit through the end screen, in
# an optimised build of its own; open files, threads, resident memory and
# heap are measured before and after and their growth printed beside the
# goal, 0. Then the same run under valgrind's leak and descriptor check,
# when valgrind is installed (a tenth of the passes unless SOAK_VALGRIND_FULL
# is set). Fails only when a run could not follow its script.
#
#   bench/soak.sh [VISITS [GAMES]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DODIRUDA_SOAK_BUILD:-$root/build-soak}
visits=${1:-10000}
games=${2:-1000}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDODIRUDA_SDL=OFF -DDODIRUDA_NET=OFF -DDODIRUDA_TESTS=OFF -DDODIRUDA_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target soak >/dev/null

echo "== soak, goal: growth 0 in open files, threads, VmRSS and heap"
"$build/bench/soak" "$visits" "$games"

if command -v valgrind >/dev/null; then
  if [ -n "${SOAK_VALGRIND_FULL:-}" ]; then
    vvisits=$visits vgames=$games
  else
    vvisits=$((visits / 10)) vgames=$((games / 10))
  fi
  echo "== under valgrind, $vvisits visits and $vgames games, goal: no leak, no error, no descriptor left open"
  log=$(mktemp)
  status=0
  valgrind --leak-check=full --show-leak-kinds=all --track-fds=yes --error-exitcode=3 \
    "$build/bench/soak" "$vvisits" "$vgames" >"$log" 2>&1 || status=$?
  grep -E '^soak:|growth|FILE DESCRIPTORS|inherited|in use at exit|All heap blocks|definitely|indirectly|possibly|still reachable|ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== //'
  rm -f "$log"
  [ "$status" -eq 1 ] && exit 1
fi
exit 0
