#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The crash-safety test at length: KILLS (default 2000) SIGKILLs of a writer
# of each file the game writes, in the sanitizer build that ./test uses.
# Prints, per file, how the kills fell (a new version left, no file yet,
# temporary files left behind); fails when a file was left broken.
#
#   bench/soak_crash.sh [KILLS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DODIRUDA_BUILD:-$root/build-test}
kills=${1:-2000}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDODIRUDA_SANITIZE=ON -DDODIRUDA_TESTS=ON -DDODIRUDA_NET=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target test_crash >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
DODIRUDA_CRASH_ROUNDS=$kills "$build/tests/test_crash" | grep -E 'kills|OK|FAILED|Failure|round'
