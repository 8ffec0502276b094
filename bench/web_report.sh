#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The web page's section of the performance report (bench/README.md): the
# page's processor use in headless Chromium from every thread's scheduler
# time, a level 9 game five times after its warm-up beside a reference page
# that replays the game's rectangles, the title's timers and wake-ups, the
# site's size, the start to the first frame; beside the SDL window's under
# Xvfb and nsnake's, measured in one run; the frames at rest against the
# headless machine's. Installs what it needs from Debian (as root; otherwise
# it prints the command), builds the site and the window game optimised,
# takes about six minutes. Reports; never fails a build.
#
#   bench/web_report.sh [OUTPUT]    (default bench/README.md; only its web section is replaced)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
export DODIRUDA_BUILD="$root/build-bench"
source "$here/window_common.sh"
out=${1:-$here/README.md}
packages=(cmake make g++ libsdl2-dev zlib1g-dev console-data xvfb xdotool nsnake python3 emscripten chromium
          chromium-driver python3-selenium)
"$root/tools/need-packages.sh" "The report" "${packages[@]}"
"$root/web/play-web" --build-only
build_release OFF dodiruda dodiruda-assets dodiruda-replay
start_xvfb
trap stop_xvfb EXIT
/usr/bin/python3 "$here/web_measure.py" --site "$root/build-web/site" --pictures "$root/build-web/data/pictures" \
    --replay "$build/tools/dodiruda-replay" --build "$build" --xvfb-pid "$xvfb_pid" --out "$out"
