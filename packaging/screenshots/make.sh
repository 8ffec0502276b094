#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# Makes the metainfo's screenshots from the game itself: each screen through
# the replay runner, then shown as the window shows it, at 4:3 (each pixel
# doubled, then a smooth step to 640 x 480). Needs netpbm.
#   packaging/screenshots/make.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: packaging/screenshots/make.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One key at a time, each after the game waits for it: keys queued while a
# screen slides are dropped, as on the real machine.
keys() { for key in "$@"; do printf 'key %s\nidle\n' "$key"; done; }
start() { printf 'idle\n'; keys Enter Enter; }  # the title, the notice of a new score file

{ start; echo "snap menu.png"; } >menu.txt
{ start; keys Down; printf 'key Enter\nwait 100\nkey Up\nwait 100\nkey Left\nwait 50\nsnap game.png\n'; } >game.txt
{ start; keys Down Down Down Down Down Enter Down; echo "snap shells.png"; } >shells.txt

for shot in menu game shells; do
    rm -rf folder && mkdir folder
    (cd folder && "$build/tools/dodiruda-assets" . >/dev/null && "$build/tools/dodiruda-replay" "../$shot.txt" >/dev/null)
    pngtopnm "folder/$shot.png" | pamscale -xscale 2 -yscale 2 -nomix | pamscale -xsize 640 -ysize 480 |
        pnmtopng -compression 9 >"$here/$shot.png"
done
