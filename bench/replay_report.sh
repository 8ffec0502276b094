#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The replays' section of the performance report: the instructions a step of
# a level 9 game costs with and without its recording (callgrind), its waits
# (the machine's wake-ups) both ways, and the time --verify takes to prove a
# ten-minute level 9 game's replay on one core, and a save that proves ten
# such replays beside the same writes without proofs, each beside its goal. Builds
# optimised in build-bench/; writes the section "## Replays" of OUTPUT in
# place of the one it held, at its end. Reports; never fails a build.
#
#   bench/replay_report.sh [OUTPUT]    (default bench/README.md)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=$root/build-bench
out=${1:-$here/README.md}
steps=5454

"$root/tools/need-packages.sh" "The replays' report" cmake make g++ zlib1g-dev libbenchmark-dev valgrind
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDODIRUDA_TESTS=OFF -DDODIRUDA_BENCH=ON >/dev/null
cmake --build "$build" -j"${DODIRUDA_JOBS:-4}" --target replay_bench >/dev/null
bench=$build/bench/replay_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" "$bench" play "$1" "$steps" >"$work/$1.txt" 2>/dev/null
    sed -n 's/^summary: *//p' "$work/$1.out"
}
plain=$(instructions plain)
recorded=$(instructions recorded)
waits() { sed -n 's/.* \([0-9]*\) waits.*/\1/p' "$work/$1.txt"; }
frames() { sed -n 's/^[a-z]*: \([0-9]*\) frames.*/\1/p' "$work/$1.txt"; }
verify=$(taskset -c 0 "$bench" verify)
save=$(taskset -c 0 "$bench" save)

section=$work/section.md
{
    echo "## Replays"
    echo
    echo "Written by \`bench/replay_report.sh\` (this section only), which \`bench/report.sh\` runs last."
    echo "A level 9 game of $steps steps (ten minutes at 110 ms a step) on the headless machine, the worm"
    echo "steered round the field, played with no tape (the way the game read its keys and clock before"
    echo "it recorded, now behind one test of a pointer) and recorded as the main loop records it;"
    echo "instructions counted by callgrind over the whole run."
    echo
    echo "| figure | goal | without recording | recorded |"
    echo "|---|---|---|---|"
    awk -v p="$plain" -v r="$recorded" -v f="$(frames plain)" 'BEGIN {
        printf "| instructions a step | recorded at most 1%% more | %.0f | %.0f (%+.3f%%) |\n", p / f, r / f, (r - p) * 100 / p }'
    echo "| waits of the machine (its wake-ups) | the same | $(waits plain) | $(waits recorded) |"
    echo "| frames presented | the same | $(frames plain) | $(frames recorded) |"
    echo
    echo "Proving that game's replay, as \`dodiruda-replay --verify\` does, on one core (median of 21):"
    echo
    echo '```'
    echo "$verify"
    echo '```'
    echo
    echo "A save whose table holds ten such games (ten distinct ones) with their replays, each proven before"
    echo "it is kept: the first save of a run proves all ten, a later one finds the proofs kept; beside it"
    echo "the same writes without a proof, on one core:"
    echo
    echo '```'
    echo "$save"
    echo '```'
} >"$section"

if [[ -f $out ]]; then
    awk '/^## Replays$/ { skip = 1; next } /^## / { skip = 0 } !skip' "$out" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$work/rest.md"
    { cat "$work/rest.md"; echo; cat "$section"; } >"$out"
else
    cp "$section" "$out"
fi
cat "$section"
