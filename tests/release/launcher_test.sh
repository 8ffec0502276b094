#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The launcher fills a player's folder from the installed pictures, keeps
# the player's files and refreshes only the copies nobody changed; a kill, a
# full disk or an unwritable folder never leaves it worse than before and
# never keeps the game from starting.
#   launcher_test.sh LAUNCHER BINDIR DATADIR   (the install's relative dirs)
set -euo pipefail
launcher=$1 bindir=$2 datadir=$3
source_root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
umask 022

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_file() { [ "$(cat "$1" 2>/dev/null)" = "$2" ] || fail "$1 holds '$(cat "$1" 2>/dev/null)', not '$2'"; }
expect_gone() { [ ! -e "$1" ] || fail "$1 is there"; }
expect_started() { [ -f "$GAME_LOG" ] || fail "$1: the game did not start"; }
expect_said() { case $2 in *"$3"*) ;; *) fail "$1: standard error does not say '$3': $2" ;; esac; }

# An install under a prefix of its own, with a game that records where it
# started and with which arguments. Its launcher knows ohut.pcx as a picture
# the game once shipped, so that dropping it can be tried.
prefix=$work/prefix
data=$prefix/$datadir/games/dodiruda
mkdir -p "$prefix/$bindir" "$data"
sed "s/^retired=''\$/retired='ohut.pcx'/" "$launcher" >"$prefix/$bindir/dodiruda-play"
grep -qx "retired='ohut.pcx'" "$prefix/$bindir/dodiruda-play" || { echo "the launcher has no list of retired pictures" >&2; exit 1; }
chmod +x "$prefix/$bindir/dodiruda-play"
cat >"$prefix/$bindir/dodiruda" <<'GAME'
#!/bin/sh
[ -z "${GAME_ERROR:-}" ] || echo "$GAME_ERROR" >&2
{ pwd; printf '%s\n' "$@"; } >"$GAME_LOG"
GAME
chmod +x "$prefix/$bindir/dodiruda"
export GAME_LOG=$work/game.log HOME=$work/home
unset XDG_DATA_HOME XDG_STATE_HOME
folder=$HOME/.local/share/dodiruda
play() { rm -f "$GAME_LOG"; "$prefix/$bindir/dodiruda-play" "$@"; }
# Installed read-only, as a package may.
install_data() {
    rm -rf "$data" && mkdir -p "$data"
    for pair in "$@"; do echo "${pair#*=}" >"$data/${pair%%=*}" && chmod 444 "$data/${pair%%=*}"; done
}
# Every file of the folder, hidden ones too, with its checksum.
snapshot() { (cd "$folder" && find . \( -type f -o -type l \) -printf '%p ' -exec sh -c 'sha256sum <"$1"' sh {} \; | sort); }
sum() { sha256sum <"$1" | cut -d' ' -f1; }

# A fresh player: every picture is copied and the game starts in the folder
# with the arguments the launcher does not know itself.
install_data FONT3.PCX=font alkukuva-en.pcc=english harmaa.pcx=grey kuoret.dat=harmaa
play --lang en >/dev/null || fail "a fresh start ends with status $?"
expect_file "$folder/FONT3.PCX" font
expect_file "$folder/alkukuva-en.pcc" english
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

# A record naming a file outside the folder removes nothing there, and a
# record line for a file the game never shipped makes it no copy of the
# game's: such a file is the player's, whatever its checksum.
echo outside >"$work/outside.pcx"
echo "$(sum "$work/outside.pcx")  ../../outside.pcx" >>"$folder/.dodiruda-play"
printf '1\r\n' >"$folder/data01.dat"
echo "$(sum "$folder/data01.dat")  data01.dat" >>"$folder/.dodiruda-play"
play >/dev/null
expect_file "$work/outside.pcx" outside
[ -f "$folder/data01.dat" ] || fail "a record line made the launcher delete data01.dat"

# What a killed launcher leaves of its own is removed on the next run; hidden
# files of the player's that only look alike stay.
for name in .dodiruda-play.Ab12Cd .FONT3.PCX.Zz9876 .ohut.pcx.q1w2e3 .mine.abcdef .FONT3.PCX.notmine .dodiruda-play.kept; do
    echo left >"$folder/$name"
done
play >/dev/null
for name in .dodiruda-play.Ab12Cd .FONT3.PCX.Zz9876 .ohut.pcx.q1w2e3; do expect_gone "$folder/$name"; done
for name in .mine.abcdef .FONT3.PCX.notmine .dodiruda-play.kept; do
    expect_file "$folder/$name" left
    rm -f "$folder/$name"
done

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

# The launcher's own options are taken out; the game's arguments keep their
# order, and after -- everything is the game's.
install_data FONT3.PCX=font2 harmaa.pcx=grey2
play --lang en --log -- --help --log >/dev/null
expect_file "$GAME_LOG" "$folder
--lang
en
--
--help
--log"

# A directory where the record belongs is named and left alone; the
# pictures are copied all the same and the game starts.
rm -rf "$folder" && mkdir -p "$folder/.dodiruda-play" && echo mine >"$folder/.dodiruda-play/keep"
for run in 1 2; do
    err=$(play 2>&1 >/dev/null) || fail "a record that is a directory: status $?"
    expect_started "a record that is a directory"
    expect_said "a record that is a directory" "$err" "not a plain file"
done
[ "$(ls -A "$folder/.dodiruda-play")" = keep ] || fail "the directory in the record's place holds $(ls -A "$folder/.dodiruda-play")"
expect_file "$folder/FONT3.PCX" font2
rm -rf "$folder"

# A full disk: a file may grow to 1 KiB only, so the big picture and the
# record cannot be written. The game starts, nothing half written is left,
# and the next run, with room, finishes the work and adopts the copies whose
# record was lost.
pictures=()
for i in $(seq 1 16); do pictures+=("picture$i.pcx=small $i"); done
install_data "${pictures[@]}"
head -c 4096 /dev/zero >"$work/big" && cp "$work/big" "$data/FONT3.PCX"
err=$( (ulimit -f 1; play 2>&1 >/dev/null)) || fail "on a full disk the launcher ends with status $?"
expect_started "a full disk"
expect_said "a full disk" "$err" "starting the game all the same"
expect_gone "$folder/FONT3.PCX"
expect_gone "$folder/.dodiruda-play"
[ -z "$(ls -A "$folder" | grep '^\.' || true)" ] || fail "a full disk leaves $(ls -A "$folder" | grep '^\.')"
play >/dev/null
cmp -s "$work/big" "$folder/FONT3.PCX" || fail "the run after a full disk does not copy the picture"
chmod 644 "$data/picture3.pcx" && echo "small 3, redrawn" >"$data/picture3.pcx"
play >/dev/null
expect_file "$folder/picture3.pcx" "small 3, redrawn"
rm -rf "$folder"

# A folder the launcher may not write: the game starts there all the same.
# Root writes anywhere, so as root the launcher runs as nobody.
install_data FONT3.PCX=font harmaa.pcx=grey
mkdir -p "$folder" "$work/nobody"
chmod 777 "$work/nobody"
as_player=()
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$work" "$HOME" "$HOME/.local" "$HOME/.local/share"
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    chmod 555 "$folder"
fi
if "${as_player[@]}" test -x "$prefix/$bindir/dodiruda-play"; then
    err=$(GAME_LOG=$work/nobody/game.log "${as_player[@]}" "$prefix/$bindir/dodiruda-play" 2>&1 >/dev/null) ||
        fail "an unwritable folder: status $?"
    [ "$(head -1 "$work/nobody/game.log" 2>/dev/null)" = "$folder" ] || fail "an unwritable folder: the game did not start there"
    expect_said "an unwritable folder" "$err" "starting the game all the same"
else
    echo "launcher: skipped the unwritable folder: nobody cannot reach $work"
fi
chmod 700 "$work"
chmod 755 "$folder" && rm -rf "$folder"

# Killed at every step of a first run and of an upgrade: the next run leaves
# the folder exactly as a run that was never killed does. Each tool the
# launcher starts counts its call and, at the chosen one, kills the launcher's
# whole process group instead.
tools=$work/tools
mkdir -p "$tools"
cat >"$tools/kill-at" <<'TOOL'
#!/bin/sh
calls=$(($(cat "$KILL_CALLS") + 1))
echo "$calls" >"$KILL_CALLS"
[ "$calls" -ne "$KILL_AT" ] || kill -KILL 0
PATH=$REAL_PATH exec "${0##*/}" "$@"
TOOL
chmod +x "$tools/kill-at"
for tool in cp mv chmod mktemp rm sha256sum awk find flock cut mkdir; do ln -s kill-at "$tools/$tool"; done
export REAL_PATH=$PATH KILL_CALLS=$work/calls
killed_runs() {
    local scenario=$1 expected at
    rm -rf "$folder" && cp -a "$work/before" "$folder"
    play >/dev/null
    expected=$(snapshot)
    for at in $(seq 1 400); do
        rm -rf "$folder" && cp -a "$work/before" "$folder"
        echo 0 >"$KILL_CALLS"
        rm -f "$GAME_LOG"
        (KILL_AT=$at PATH="$tools:$PATH" setsid -w "$prefix/$bindir/dodiruda-play" || true) >/dev/null 2>&1
        [ -f "$GAME_LOG" ] && break
        play >/dev/null 2>&1 || fail "$scenario, killed at call $at: the next run ends with status $?"
        [ "$(snapshot)" = "$expected" ] ||
            fail "$scenario, killed at call $at: the next run leaves
$(diff <(echo "$expected") <(snapshot))"
    done
    [ -f "$GAME_LOG" ] || fail "$scenario: the launcher was never let finish"
}
install_data FONT3.PCX=font alkukuva.pcx=title harmaa.pcx=grey
rm -rf "$work/before" && mkdir -p "$work/before"
killed_runs "a first run"
play >/dev/null
echo mine >"$folder/harmaa.pcx"
rm -rf "$work/before" && cp -a "$folder" "$work/before"
install_data FONT3.PCX=font2 alkukuva.pcx=title2 harmaa.pcx=grey2 ohut.pcx=thin
killed_runs "an upgrade"

# Started from the menu, what the launcher and the game say on standard
# error is kept in the log, which starts afresh past 64 KiB.
export XDG_STATE_HOME=$work/state
mapfile -t commands < <(sed -n 's/^Exec=//p' "$source_root/packaging/io.github.dodiruda.Dodiruda.desktop" |
    sed 's/ %[fFuUdDnNickvm]//g')
[ ${#commands[@]} -ge 2 ] || fail "the desktop entry has no action"
for command in "${commands[@]}"; do
    rm -rf "$XDG_STATE_HOME"
    rm -f "$GAME_LOG"
    GAME_ERROR="dodiruda: a game's message" PATH="$prefix/$bindir:$PATH" sh -c "$command" >/dev/null 2>"$work/stderr" ||
        fail "$command: status $?"
    expect_started "$command"
    expect_file "$XDG_STATE_HOME/dodiruda/launcher.log" "dodiruda: a game's message"
    [ ! -s "$work/stderr" ] || fail "$command: says on its standard error $(cat "$work/stderr")"
done
head -c 70000 /dev/zero | tr '\0' x >"$XDG_STATE_HOME/dodiruda/launcher.log"
rm -rf "$data"
play --log >/dev/null 2>&1 && fail "a start without the pictures succeeds"
[ "$(wc -c <"$XDG_STATE_HOME/dodiruda/launcher.log.old")" = 70000 ] || fail "the full log was not set aside"
case $(cat "$XDG_STATE_HOME/dodiruda/launcher.log") in
    "dodiruda-play: the game's pictures are missing from $data; reinstall the game") ;;
    *) fail "the log holds $(cat "$XDG_STATE_HOME/dodiruda/launcher.log")" ;;
esac
# A link at the log is written through only when it is the player's own.
install_data FONT3.PCX=font
echo "the player's" >"$work/mine"
rm -f "$XDG_STATE_HOME/dodiruda/launcher.log" && ln -s "$work/mine" "$XDG_STATE_HOME/dodiruda/launcher.log"
GAME_ERROR="dodiruda: through the link" play --log >/dev/null || fail "a start logging through a link: status $?"
expect_file "$work/mine" "the player's
dodiruda: through the link"
if [ "$(id -u)" = 0 ]; then
    chown -h 65534 "$XDG_STATE_HOME/dodiruda/launcher.log"
    said=$(GAME_ERROR="dodiruda: planted" play --log 2>&1 >/dev/null) || fail "a planted link: status $?"
    expect_file "$work/mine" "the player's
dodiruda: through the link"
    expect_said "a planted link" "$said" "launcher.log is a link of nobody's, not yours"
    expect_said "a planted link" "$said" "dodiruda: planted"
    expect_started "a planted link"
else
    echo "launcher: skipped a link of another user's: only root can make one"
fi
unset XDG_STATE_HOME

[ "$failures" -eq 0 ] && echo "launcher: all cases pass"
exit $((failures > 0))
