#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# ./test's steps (tools/steps.sh): each step has folders of its own, whatever
# the caller's XDG folders are; a failing step does not hide the others' logs
# or the summary; and however the run ends (the end of the steps, a step
# that stops the run, a signal), no process a step started is left, not even
# one that ignores SIGTERM or one that left the step's process group, as a
# browser's helpers may.
set -euo pipefail
steps=$(cd "$(dirname "$0")/../../tools" && pwd)/steps.sh
work=$(mktemp -d)
marker=dodiruda-steps-test-$$
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# The processes still running whose command line names this run's marker.
left() { ps -eo pid=,args= | grep -F "$marker" | grep -v grep || true; }
expect_none_left() {
    local still
    still=$(left)
    [ -z "$still" ] || { fail "$1: left running: $still"; kill -KILL $(echo "$still" | awk '{print $1}') 2>/dev/null || true; }
}
expect_said() { grep -qF -- "$3" "$2" || fail "$1: the output does not say '$3': $(cat "$2")"; }

# A run of ./test in miniature: ENDING says how it ends after its steps.
# The browser step starts a driver and a browser that stay after it, one of
# them deaf to SIGTERM, one in a process group of its own.
cat >"$work/run.sh" <<'RUN'
source "$1"
marker=$2 ending=$3
steps_begin "$4/steps"
folders() { printf '%s\n' "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$TMPDIR"; }
show_folders() { { folders; for d in $(folders); do [ -d "$d" ] && [ -z "$(ls -A "$d")" ] || echo "not empty: $d"; done; } >"$1"; }
browser() {
    (exec -a "$marker-driver" sleep 300) &
    (trap '' TERM; exec -a "$marker-browser" sleep 301) &
    /usr/bin/python3 -c 'import os, sys; os.setpgid(0, 0); os.execvp("sleep", [sys.argv[1], "302"])' "$marker-helper" &
    echo "the browser is up"
    # Ending on its own, it leaves the driver and the browser behind.
    [ "$ending" = end ] || wait
}
export marker ending
step "first step" show_folders "$4/first"
step second show_folders "$4/second"
step_start browser browser
step failing bash -c 'echo "a step that fails"; exit 3'
step_passed failing && echo "failing passed"
case $ending in
    end) step_wait browser; steps_end ;;
    stop) steps_end ;;
    signal) kill -TERM $$; sleep 300 ;;
esac
RUN

# The folders: each step's own, fresh, none of them the caller's.
export XDG_DATA_HOME=$work/mine/data XDG_CONFIG_HOME=$work/mine/config HOME=$work/mine
for ending in end stop signal; do
    status=0
    timeout 60 bash "$work/run.sh" "$steps" "$marker" "$ending" "$work" >"$work/out" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "$ending: a run with a failing step ends with status 0"
    [ "$status" -ne 124 ] || fail "$ending: the run did not end"
    expect_none_left "$ending"
    expect_said "$ending" "$work/out" "failing: FAILED (status 3)"
    expect_said "$ending" "$work/out" "a step that fails"
    expect_said "$ending" "$work/out" "the browser is up"
    if [ "$ending" = end ]; then
        expect_said "$ending" "$work/out" "browser: passed"
    else
        expect_said "$ending" "$work/out" "browser: stopped before it ended"
    fi
    ! grep -q "failing passed" "$work/out" || fail "$ending: a failing step counts as passed"
    [ "$(ls -A "$work/steps" | grep -v '\.log$' || true)" = "" ] || fail "$ending: the steps' folders are left: $(ls -A "$work/steps")"
done
for name in first second; do
    [ "$(wc -l <"$work/$name")" = 6 ] || fail "$name: its folders are not fresh: $(cat "$work/$name")"
    grep -q ' ' "$work/$name" && fail "$name: a folder's name has a space: $(cat "$work/$name")"
    grep -q "^$work/mine" "$work/$name" && fail "$name: runs in the caller's folders: $(cat "$work/$name")"
done
[ -z "$(sort "$work/first" "$work/second" | uniq -d)" ] || fail "two steps share folders: $(sort "$work/first" "$work/second" | uniq -d)"
[ ! -e "$work/mine" ] || fail "a step wrote into the caller's folders: $(find "$work/mine")"

[ "$failures" -eq 0 ] && echo "steps: all cases pass"
exit $((failures > 0))
