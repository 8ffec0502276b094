# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# Shared by the window benchmarks: the release build, a virtual X display
# and a fresh game folder. Sourced, not run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DODIRUDA_BUILD:-$root/build-release}

need_xvfb() {
    if ! command -v Xvfb >/dev/null; then
        echo "needs Xvfb: apt-get install xvfb" >&2
        exit 1
    fi
}

build_release() {
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDODIRUDA_NET=OFF -DDODIRUDA_TESTS=OFF -DDODIRUDA_BENCH="${1:-OFF}" >/dev/null
    cmake --build "$build" -j"${DODIRUDA_JOBS:-$(nproc)}" --target "${@:2}" >/dev/null
}

# Starts Xvfb on a free display number and sets DISPLAY.
start_xvfb() {
    local numbers
    numbers=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numbers" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $numbers ]] && break
        sleep 0.05
    done
    export DISPLAY=":$(cat "$numbers")"
    rm -f "$numbers"
}

stop_xvfb() {
    [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    return 0
}

# User plus system time of a process, in clock ticks.
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat")
    stat=${stat##*) }
    awk '{print $12 + $13}' <<<"$stat"
}
