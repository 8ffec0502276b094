#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The launcher fills a player's folder from the installed pictures, keeps
# the player's files and refreshes only the copies nobody changed.
#   launcher_test.sh LAUNCHER BINDIR DATADIR   (the install's relative dirs)
set -euo pipefail
launcher=$1 bindir=$2 datadir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
umask 022

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_file() { [ "$(cat "$1" 2>/dev/null)" = "$2" ] || fail "$1 holds '$(cat "$1" 2>/dev/null)', not '$2'"; }
expect_gone() { [ ! -e "$1" ] || fail "$1 is there"; }

# An install under a prefix of its own, with a game that records where it
# started and with which arguments.
prefix=$work/prefix
data=$prefix/$datadir/games/dodiruda
mkdir -p "$prefix/$bindir" "$data"
cp "$launcher" "$prefix/$bindir/dodiruda-play"
cat >"$prefix/$bindir/dodiruda" <<'GAME'
#!/bin/sh
{ pwd; printf '%s\n' "$@"; } >"$GAME_LOG"
GAME
chmod +x "$prefix/$bindir/dodiruda"
export GAME_LOG=$work/game.log HOME=$work/home
unset XDG_DATA_HOME
folder=$HOME/.local/share/dodiruda
play() { rm -f "$GAME_LOG"; "$prefix/$bindir/dodiruda-play" "$@"; }
# Installed read-only, as a package may.
install_data() {
    rm -rf "$data" && mkdir -p "$data"
    for pair in "$@"; do echo "${pair#*=}" >"$data/${pair%%=*}" && chmod 444 "$data/${pair%%=*}"; done
}

# A fresh player: every picture is copied and the game starts in the folder
# with the arguments the launcher does not know itself.
install_data FONT3.PCX=font harmaa.pcx=grey kuoret.dat=harmaa
play --lang en >/dev/null || fail "a fresh start ends with status $?"
expect_file "$folder/FONT3.PCX" font
expect_file "$folder/harmaa.pcx" grey
expect_file "$folder/kuoret.dat" harmaa
expect_file "$GAME_LOG" "$folder
--lang
en"
[ "$(stat -c %a "$folder/FONT3.PCX")" = 644 ] || fail "a copy has the mode $(stat -c %a "$folder/FONT3.PCX"), not 644"

# The player's own: a shell edited in place, a shell choice the game wrote,
# a picture in another letter case, a link.
echo mine >"$folder/harmaa.pcx"
echo lelu >"$folder/kuoret.dat"
echo "my font" >"$work/font"
rm "$folder/FONT3.PCX" && ln -s "$work/font" "$folder/FONT3.PCX"
echo "big lelu" >"$folder/LELU.PCX"

# An upgrade changes every picture, adds one, drops one; copies nobody
# changed follow it, the player's files stay as they are.
install_data FONT3.PCX=font2 harmaa.pcx=grey2 kuoret.dat=ohut ohut.pcx=thin lelu.pcx=toy
echo "left alone" >"$folder/dropped.pcx"
play >/dev/null || fail "the start after an upgrade ends with status $?"
expect_file "$folder/harmaa.pcx" mine
expect_file "$folder/kuoret.dat" lelu
expect_file "$folder/FONT3.PCX" "my font"
[ -L "$folder/FONT3.PCX" ] || fail "the player's link was replaced"
expect_file "$folder/ohut.pcx" thin
expect_gone "$folder/lelu.pcx"
expect_file "$folder/LELU.PCX" "big lelu"

# A copy nobody changed is refreshed, and removed once it is no longer shipped.
install_data FONT3.PCX=font2 harmaa.pcx=grey2 ohut.pcx=thin2
play >/dev/null
expect_file "$folder/ohut.pcx" thin2
install_data FONT3.PCX=font2 harmaa.pcx=grey2
play >/dev/null
expect_gone "$folder/ohut.pcx"
expect_file "$folder/dropped.pcx" "left alone"
expect_file "$folder/harmaa.pcx" mine

# A copy the player changed after a refresh is the player's from then on.
install_data FONT3.PCX=font2 harmaa.pcx=grey2 ohut.pcx=thin3
play >/dev/null
echo "my thin" >"$folder/ohut.pcx"
install_data FONT3.PCX=font2 harmaa.pcx=grey2 ohut.pcx=thin4
play >/dev/null
expect_file "$folder/ohut.pcx" "my thin"
leftover=$(ls -A "$folder" | grep '^\.' | grep -vx '\.dodiruda-play' || true)
[ -z "$leftover" ] || fail "temporary files are left: $leftover"

# A record naming a file outside the folder removes nothing there.
echo outside >"$work/outside.pcx"
echo "$(sha256sum <"$work/outside.pcx" | cut -d' ' -f1)  ../../outside.pcx" >>"$folder/.dodiruda-play"
play >/dev/null
expect_file "$work/outside.pcx" outside

# XDG_DATA_HOME names the folder's parent.
XDG_DATA_HOME=$work/xdg play >/dev/null
expect_file "$work/xdg/dodiruda/FONT3.PCX" font2

# Its own options end it before the game starts; a missing install is named.
for option in --help -h --version; do
    out=$(play $option) || fail "$option ends with status $?"
    [ -n "$out" ] || fail "$option prints nothing"
    expect_gone "$GAME_LOG"
done
play --version | grep -qx 'dodiruda-play [0-9.]*' || fail "--version does not name the version"
rm -rf "$data"
if err=$(play 2>&1 >/dev/null); then fail "a start without the pictures succeeds"; fi
case $err in *"$data"*) ;; *) fail "the message for a missing install does not name it: $err" ;; esac
expect_gone "$GAME_LOG"

[ "$failures" -eq 0 ] && echo "launcher: all cases pass"
exit $((failures > 0))
