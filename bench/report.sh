#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The performance report, bench/README.md: the game's processor use, start-up
# time, peak memory and step timing in a real window under Xvfb, each beside
# its goal and beside the same figure for nsnake, measured the same way in
# the same run. Installs what it needs from Debian (as root; otherwise it
# prints the command), builds optimised in build-bench/, takes about five
# minutes. Reports; never fails a build. The web page's section follows,
# measured by bench/web_report.sh when the web build and Chromium are here;
# otherwise the section the report held is kept as it was. The net server's
# section (bench/net_report.sh) is kept as it was; the replays' section
# comes last, from bench/replay_report.sh.
#
#   bench/report.sh [OUTPUT]    (default bench/README.md)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export DODIRUDA_BUILD="$(dirname "$here")/build-bench"
source "$here/window_common.sh"
out=${1:-$here/README.md}

packages=(cmake make g++ libsdl2-dev zlib1g-dev console-data xvfb xdotool nsnake python3)
"$here/../tools/need-packages.sh" "The report" "${packages[@]}"

web_marker="## The web page"
web_section=$(mktemp)
net_section=$(mktemp)
trap 'rm -f "$web_section" "$net_section"' EXIT
[[ -f $out ]] && sed -n "/^$web_marker\$/,\$p" "$out" >"$web_section"
# The net server's section, which bench/net_report.sh measures, is kept as it was.
[[ -f $out ]] && sed -n "/^## The net server\$/,/^## /p" "$out" | sed '$ { /^## /d }' >"$net_section"

echo "building in $build"
build_release OFF dodiruda dodiruda-assets
# The reference window: what any window's frame costs here, beside the game's.
c++ -O2 -std=c++20 "$here/reference/window_floor.cpp" $(sdl2-config --cflags --libs) -o "$build/window-floor"
start_xvfb
trap 'stop_xvfb; rm -f "$web_section" "$net_section"' EXIT
/usr/bin/python3 "$here/report_measure.py" --build "$build" --xvfb-pid "$xvfb_pid" --out "$out"
stop_xvfb
[[ -s $net_section ]] && /usr/bin/python3 "$here/net_section.py" "$out" "$net_section"

web_tools_here() {
    command -v emcmake >/dev/null && command -v chromedriver >/dev/null &&
        { command -v chromium >/dev/null || [[ -n ${DODIRUDA_CHROMIUM:-} ]]; } &&
        /usr/bin/python3 -c "import selenium" 2>/dev/null
}
if web_tools_here; then
    "$here/web_report.sh" "$out"
elif [[ -s $web_section ]]; then
    echo "The web page's section is kept as it was: bench/web_report.sh measures it with emscripten and Chromium." >&2
    { echo; cat "$web_section"; } >>"$out"
else
    echo "No web page section: bench/web_report.sh measures it with emscripten and Chromium." >&2
fi
"$here/replay_report.sh" "$out" >/dev/null
