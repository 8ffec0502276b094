#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The performance report, bench/README.md: the game's processor use, start-up
# time, peak memory and step timing in a real window under Xvfb, each beside
# its goal and beside the same figure for nsnake, measured the same way in
# the same run. Installs what it needs from Debian (as root; otherwise it
# prints the command), builds optimised in build-bench/, takes about five
# minutes. Reports; never fails a build.
#
#   bench/report.sh [OUTPUT]    (default bench/README.md)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export DODIRUDA_BUILD="$(dirname "$here")/build-bench"
source "$here/window_common.sh"
out=${1:-$here/README.md}

packages=(cmake make g++ libsdl2-dev zlib1g-dev console-data xvfb xdotool nsnake python3)
"$here/../tools/need-packages.sh" "The report" "${packages[@]}"

echo "building in $build"
build_release OFF dodiruda dodiruda-assets
start_xvfb
trap stop_xvfb EXIT
/usr/bin/python3 "$here/report_measure.py" --build "$build" --xvfb-pid "$xvfb_pid" --out "$out"
