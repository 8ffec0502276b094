#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# run.sh on a stored replay broken on purpose, in a copy of tests/golden: it
# fails, keeps the replay's folder and names it, shows each differing frame
# as a PNG beside the expected one and a text file as a unified diff; a
# changed picture is named by itself.
#   run_test.sh REPLAY ASSETS FRAME
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
says() { grep -qF -- "$2" "$work/out" || fail "$1: the output does not say '$2':
$(cat "$work/out")"; }

golden=$work/golden
mkdir -p "$golden"
cp -r "$here/run.sh" "$here/pictures.sha256" "$here"/second_start.* "$golden/"
run() { TMPDIR=$work/tmp "$golden/run.sh" "$@" second_start >"$work/out" 2>&1; }
mkdir -p "$work/tmp"

run "$1" "$2" "$3" || fail "the stored replay as it is: status $?: $(cat "$work/out")"
[ -z "$(ls -A "$work/tmp")" ] || fail "a replay that passes leaves $(ls -A "$work/tmp")"

# The cursor one item down before the first frame is taken.
sed -i 's/^dump a.dump$/key Down\nidle\ndump a.dump/' "$golden/second_start.txt"
if run "$1" "$2" "$3"; then fail "a broken replay passes"; fi
says "a broken replay" "second_start: outputs differ from the stored ones"
says "a broken replay" "game/a.dump: "
says "a broken replay" "pixels differ, within x"
says "a broken replay" "--- expected/game/data01.dat"
kept=$(sed -n 's/^second_start: the replay.s folder is kept: //p' "$work/out")
[ -n "$kept" ] && [ -d "$kept/game" ] || fail "the kept folder '$kept' is not there"
for png in a.png a.expected.png; do
    [ "$(head -c 8 "$kept/changed/$png" 2>/dev/null | od -An -c | tr -d ' ')" = '211PNG\r\n032\n' ] ||
        fail "$png is not a PNG in $kept/changed: $(ls "$kept/changed" 2>&1)"
done
cmp -s "$kept/changed/a.png" "$kept/changed/a.expected.png" && fail "the differing frame is drawn as the expected one"
rm -rf "$work/tmp"/*

# A picture changed: its name is given.
cp "$here/second_start.txt" "$golden/"
sed -i 's/^[0-9a-f]*\(  harmaa.pcx\)$/0000000000000000000000000000000000000000000000000000000000000000\1/' "$golden/pictures.sha256"
if run "$1" "$2" "$3"; then fail "a changed picture passes"; fi
says "a changed picture" "-0000000000000000000000000000000000000000000000000000000000000000  harmaa.pcx"
says "a changed picture" "the pictures dodiruda-assets draws differ"

[ "$failures" -eq 0 ] && echo "run.sh: all cases pass"
exit $((failures > 0))
