#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The game's processor use while the title picture waits for a key, in a
# real window under Xvfb: percent of one core over 20 s. Goal: at most 0.1 %.
# Also its wakeups a second, resident memory and the renderer it chose.
# Reports; never fails a build.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/window_common.sh"

seconds=${1:-20}
need_xvfb
build_release OFF dodiruda dodiruda-assets
folder=$(mktemp -d)
trap 'kill "${game:-0}" 2>/dev/null; stop_xvfb; rm -rf "$folder"' EXIT
"$build/tools/dodiruda-assets" "$folder" >/dev/null
start_xvfb

(cd "$folder" && exec "$build/dodiruda") &
game=$!
sleep 3
if ! kill -0 "$game" 2>/dev/null; then
    echo "the game did not start" >&2
    exit 1
fi

hz=$(getconf CLK_TCK)
switches() { awk '/^voluntary_ctxt_switches/ {v = $2} /^nonvoluntary_ctxt_switches/ {n = $2} END {print v + n}' "/proc/$game/task/$game/status"; }
before=$(cpu_ticks "$game")
woken=$(switches)
sleep "$seconds"
after=$(cpu_ticks "$game")
wakeups=$(( $(switches) - woken ))
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$game/status")
if grep -qE 'libGLX|libEGL_mesa|swrast|llvmpipe' "/proc/$game/maps"; then renderer=OpenGL; else renderer="SDL software"; fi

awk -v t="$((after - before))" -v hz="$hz" -v s="$seconds" -v w="$wakeups" -v rss="$rss" 'BEGIN {
    printf "title waiting for a key: %.3f %% of one core over %d s, %d clock ticks of 1/%d s (goal <= 0.1 %%)\n",
        100 * t / hz / s, s, t, hz
    printf "main thread wakeups: %.1f a second\n", w / s
    printf "resident memory: %.1f MiB\n", rss / 1024
}'
echo "renderer: $renderer"

kill -TERM "$game"
wait "$game" && status=0 || status=$?
game=
echo "stopped by SIGTERM: exit status $status (expected 0)"
