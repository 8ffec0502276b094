#!/usr/bin/env bash
# Stored replays with their expected outputs: each NAME.txt runs in a fresh
# folder of the game's pictures (plus the files in NAME.start/), and every
# output (the runner's report and status, the speaker log, each dump and text
# screen the script takes, each file the game leaves) must hash as NAME.sha256
# says. A change to what a player sees, hears or keeps shows here.
#
# The replays the game keeps beside its table (data01.rpl) are noted apart,
# so that the hashes of everything else stay those of a game that keeps
# none: the file is taken out of the folder before the folder is hashed, must
# prove itself against the table (--verify --table), and must hash as
# NAME.rpl.sha256 says (no such file: the run keeps no replay).
#
#   tests/golden/run.sh REPLAY ASSETS [--update] [NAME...]
#
# --update writes the hashes anew; do that only for a change meant to alter
# the game, and say so in the commit.
set -euo pipefail
replay=$(realpath "$1")
assets=$(realpath "$2")
shift 2
update=
if [ "${1:-}" = --update ]; then update=--update; shift; fi
names=("$@")
here=$(cd "$(dirname "$0")" && pwd)
if [ ${#names[@]} -eq 0 ]; then
    for script in "$here"/*.txt; do names+=("$(basename "$script" .txt)"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for name in "${names[@]}"; do
    script=$here/$name.txt
    folder=$work/$name
    mkdir -p "$folder/game"
    "$assets" "$folder/game" >/dev/null
    if [ -d "$here/$name.start" ]; then cp "$here/$name.start"/* "$folder/game/"; fi
    status=0
    (cd "$folder/game" && "$replay" --speaker-log ../speaker.log "$script" >../report) || status=$?
    echo "$status" >"$folder/status"
    replays=$work/$name.rpl
    : >"$replays.sha256"
    if [ -e "$folder/game/data01.rpl" ]; then
        mv "$folder/game/data01.rpl" "$replays"
        (cd "$work" && sha256sum "$name.rpl") >"$replays.sha256"
        if ! "$replay" --verify "$replays" --table "$folder/game/data01.dat"; then
            echo "$name: the replays it keeps do not prove themselves"
            failed=1
        fi
    fi
    (cd "$folder" && find . -type f -print0 | sort -z | xargs -0 sha256sum) >"$folder/hashes"
    if [ "$update" = --update ]; then
        cp "$folder/hashes" "$here/$name.sha256"
        if [ -s "$replays.sha256" ]; then cp "$replays.sha256" "$here/$name.rpl.sha256"; else rm -f "$here/$name.rpl.sha256"; fi
    elif ! diff -u "$here/$name.sha256" "$folder/hashes"; then
        echo "$name: outputs differ from the stored ones"
        failed=1
    fi
    if [ "$update" != --update ] && ! diff -u "$here/$name.rpl.sha256" "$replays.sha256" 2>/dev/null; then
        if [ -e "$here/$name.rpl.sha256" ] || [ -s "$replays.sha256" ]; then
            echo "$name: the replays it keeps differ from the stored ones"
            failed=1
        fi
    fi
done
exit $failed
