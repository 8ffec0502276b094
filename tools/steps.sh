# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The steps of ./test, sourced by it (bash). Each step runs as a session and
# process group of its own, with a HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
# XDG_STATE_HOME, XDG_CACHE_HOME and TMPDIR of its own, made empty under the
# steps' folder, so no step reads or fills the developer's folders and no two
# steps see each other's. However ./test ends (a step failing, Ctrl+C, a
# signal), every step still running is ended with every process it started,
# a browser and its driver included; every step's log is printed and the
# summary names each step with its result.
#
#   steps_begin DIR          the steps' folder (emptied); installs the traps
#   step NAME COMMAND...     runs a step (a command or a shell function), its output on the terminal
#   step_start NAME COMMAND... starts a step beside the others, its output in DIR/NAME.log
#   step_wait NAME           waits for a started step and prints its log
#   step_passed NAME         whether a step has run and passed
#   steps_end                the summary; exits 1 if a step failed

steps_dir=
steps_order=()
declare -A steps_pid=() steps_status=() steps_log=()

steps_begin() {
    steps_dir=$(mkdir -p "$1" && cd "$1" && pwd)
    rm -rf "${steps_dir:?}"/*
    trap steps_cleanup EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# A step's folder: its name with nothing but letters, digits, - _ and .,
# as some tools (xvfb-run) take a TMPDIR with a space for two words.
steps_folder() { echo "${steps_dir:?}/${1//[^A-Za-z0-9_.-]/-}"; }

# Starts NAME's command in the background: a session of its own (its
# process group has the session leader's id), its own folders, its output
# into LOG or, without one, where ./test's goes.
steps_launch() {
    local name=$1 log=$2
    shift 2
    local home
    home=$(steps_folder "$name")
    mkdir -p "$home/home" "$home/data" "$home/config" "$home/state" "$home/cache" "$home/tmp"
    steps_order+=("$name")
    steps_log[$name]=$log
    local folders=(HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
        XDG_STATE_HOME="$home/state" XDG_CACHE_HOME="$home/cache" TMPDIR="$home/tmp")
    # A shell function runs in a bash of its own, with -euo pipefail and
    # every function of ./test; it sees the variables that ./test exports.
    if declare -F "$1" >/dev/null; then
        set -- bash -c "$(declare -f); set -euo pipefail; \"\$@\"" "$1" "$@"
    fi
    if [ -n "$log" ]; then
        env "${folders[@]}" setsid "$@" </dev/null >"$log" 2>&1 &
    else
        env "${folders[@]}" setsid "$@" </dev/null &
    fi
    steps_pid[$name]=$!
}

step() {
    local name=$1
    shift
    echo "== $name"
    steps_launch "$name" "" "$@"
    step_wait "$name"
}

step_start() {
    local name=$1
    shift
    echo "== $name (started; its output follows when it ends)"
    steps_launch "$name" "$(steps_folder "$name").log" "$@"
}

step_wait() {
    local name=$1 status=0
    wait "${steps_pid[$name]}" || status=$?
    steps_stop "$name" ended
    steps_status[$name]=$status
    steps_print_log "$name"
    [ "$status" -eq 0 ]
}

step_passed() { [ "${steps_status[$1]:-}" = 0 ]; }

# Ends what is left of a step: its process group and anything of its
# session that left the group. A step still running is asked first and,
# after up to 10 s, forced; what an ended step left is ended at once.
steps_stop() {
    local pid=${steps_pid[$1]:-} grace=
    [ -n "$pid" ] || return 0
    unset "steps_pid[$1]"
    steps_signal TERM "$pid"
    if [ "${2:-}" != ended ]; then
        sleep 10 &
        grace=$!
        wait -n "$pid" "$grace" 2>/dev/null || true
        kill "$grace" 2>/dev/null || true
    fi
    steps_signal KILL "$pid"
    wait "$pid" $grace 2>/dev/null || true
}

steps_signal() {
    local left
    kill -"$1" -- "-$2" 2>/dev/null || true
    left=$(ps -o pid= -s "$2" 2>/dev/null || true)
    [ -z "$left" ] || kill -"$1" $left 2>/dev/null || true
}

steps_print_log() {
    local log=${steps_log[$1]}
    unset "steps_log[$1]"
    [ -n "$log" ] || return 0
    [ -s "$log" ] || return 0
    echo "== $1: its output"
    cat "$log"
}

steps_summary() {
    local name failed=0
    echo "== steps"
    for name in "${steps_order[@]}"; do
        case ${steps_status[$name]:-} in
            0) echo "  $name: passed" ;;
            "") echo "  $name: stopped before it ended"; failed=1 ;;
            *) echo "  $name: FAILED (status ${steps_status[$name]})"; failed=1 ;;
        esac
    done
    return $failed
}

steps_end() {
    local status=0
    steps_summary || status=1
    steps_summarised=yes
    exit $status
}

steps_cleanup() {
    local status=$? name
    trap - EXIT HUP INT TERM
    for name in "${!steps_pid[@]}"; do steps_stop "$name"; done
    for name in "${!steps_log[@]}"; do steps_print_log "$name"; done
    [ -n "${steps_summarised:-}" ] || steps_summary || true
    for name in "${steps_order[@]}"; do rm -rf "$(steps_folder "$name")"; done
    exit "$status"
}
