#!/usr/bin/env bash
# Stored replays with their expected outputs: each NAME.txt runs in a fresh
# folder of the game's pictures (plus the files in NAME.start/), and every
# output (the runner's report and status, the speaker log, each dump and text
# screen the script takes, each file the game leaves) must hash as NAME.sha256
# says. A change to what a player sees, hears or keeps shows here. The
# pictures dodiruda-assets draws are held apart, against pictures.sha256, so
# that a changed drawing names itself.
#
# A replay that differs keeps its folder, and run.sh prints its path and
# what differs: a unified diff of each text output (the report, the speaker
# log, text screens, the game's files) against the expected one, and for
# each frame dump that differs, where it differs and the frame as a PNG
# beside the expected frame's. The expected outputs are stored, compressed,
# in NAME.expected.tar.xz.
#
# The replays the game keeps beside its table (data01.rpl) are noted apart,
# so that the hashes of everything else stay those of a game that keeps
# none: the file is taken out of the folder before the folder is hashed, must
# prove itself against the table (--verify --table), and must hash as
# NAME.rpl.sha256 says (no such file: the run keeps no replay).
#
#   tests/golden/run.sh REPLAY ASSETS FRAME [--update] [NAME...]
#
# FRAME is the build's golden_frame. --update writes the hashes and the
# expected outputs anew; do that only for a change meant to alter the game,
# and say so in the commit.
set -euo pipefail
replay=$(realpath "$1")
assets=$(realpath "$2")
frame=$(realpath "$3")
shift 3
update=
if [ "${1:-}" = --update ]; then update=--update; shift; fi
names=("$@")
here=$(cd "$(dirname "$0")" && pwd)
if [ ${#names[@]} -eq 0 ]; then
    for script in "$here"/*.txt; do names+=("$(basename "$script" .txt)"); done
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/dodiruda-golden.XXXXXX")
keep=
trap '[ -n "$keep" ] || rm -rf "$work"' EXIT

# The hashes of a folder's files, named as ./PATH, in one order.
hashes() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum); }

# What differs between a replay's outputs and the expected ones, file by file.
explain() {
    local folder=$1 expected=$1/expected changed=$1/changed path
    mkdir -p "$expected" "$changed"
    tar -xJf "$here/$name.expected.tar.xz" -C "$expected"
    while read -r path; do
        if [ ! -e "$expected/$path" ]; then
            echo "$name: $path is new"
        elif [ ! -e "$folder/$path" ]; then
            echo "$name: $path is no longer written"
        elif [[ $path == *.dump ]]; then
            local png=$changed/$(basename "$path" .dump)
            echo "$name: $path: $("$frame" "$folder/$path" "$png.png" "$expected/$path")"
            "$frame" "$expected/$path" "$png.expected.png"
            echo "    $png.png beside $png.expected.png"
        elif [[ $path == *.png ]]; then
            local png=$changed/$(basename "$path" .png)
            cp "$folder/$path" "$png.png" && cp "$expected/$path" "$png.expected.png"
            echo "$name: $path differs: $png.png beside $png.expected.png"
        elif grep -qI . "$folder/$path" "$expected/$path" || [ ! -s "$folder/$path" ] || [ ! -s "$expected/$path" ]; then
            diff -u --label "expected/$path" --label "$path" "$expected/$path" "$folder/$path" || true
        else
            echo "$name: $path differs: $(cmp "$expected/$path" "$folder/$path" 2>&1 || true)"
        fi
    done < <(diff <(cat "$here/$name.sha256") "$folder/hashes" | sed -n 's/^[<>] [0-9a-f]*  \.\///p' | sort -u)
}

failed=0
pictures_checked=
for name in "${names[@]}"; do
    script=$here/$name.txt
    folder=$work/$name
    mkdir -p "$folder/game"
    "$assets" "$folder/game" >/dev/null
    hashes "$folder" >"$work/$name.pictures"
    if [ "$update" = --update ]; then
        sed 's|  \./game/|  |' "$work/$name.pictures" >"$here/pictures.sha256"
    elif [ -z "$pictures_checked" ]; then
        pictures_checked=yes
        if ! diff -u --label pictures.sha256 --label "dodiruda-assets now" "$here/pictures.sha256" \
            <(sed 's|  \./game/|  |' "$work/$name.pictures"); then
            echo "the pictures dodiruda-assets draws differ from the stored ones (tests/golden/pictures.sha256)"
            failed=1
        fi
    fi
    if [ -d "$here/$name.start" ]; then cp "$here/$name.start"/* "$folder/game/"; fi
    status=0
    (cd "$folder/game" && "$replay" --speaker-log ../speaker.log "$script" >../report) || status=$?
    echo "$status" >"$folder/status"
    replays=$work/$name.rpl
    : >"$replays.sha256"
    if [ -e "$folder/game/data01.rpl" ]; then
        mv "$folder/game/data01.rpl" "$replays"
        (cd "$work" && sha256sum "$name.rpl") >"$replays.sha256"
        # Every replay proves, and every entry has one but those the start's
        # own table held already without any.
        printf 'dodiruda replays 1\r\n' >"$work/none.rpl"
        before=
        if [ -e "$here/$name.start/data01.dat" ]; then
            before=$("$replay" --verify "$work/none.rpl" --table "$here/$name.start/data01.dat" | sed -n 's/^entry [0-9]* //p') || true
        fi
        verified=$("$replay" --verify "$replays" --table "$folder/game/data01.dat") || true
        unexpected=$(printf '%s\n' "$verified" | grep -v '^[0-9][0-9]* .* ok "' | sed 's/^entry [0-9]* //' |
            grep -vxF -e "$before" || true)
        if ! printf '%s\n' "$verified" | grep -q '^[0-9][0-9]* .* ok "' || [ -n "$unexpected" ]; then
            printf '%s\n' "$verified"
            echo "$name: the replays it keeps do not prove themselves"
            failed=1
        fi
    fi
    # The outputs: every file but the pictures the game left as they were drawn.
    hashes "$folder" | grep -vxF -f "$work/$name.pictures" >"$work/$name.hashes" || true
    mv "$work/$name.hashes" "$folder/hashes"
    if [ "$update" = --update ]; then
        cp "$folder/hashes" "$here/$name.sha256"
        if [ -s "$replays.sha256" ]; then cp "$replays.sha256" "$here/$name.rpl.sha256"; else rm -f "$here/$name.rpl.sha256"; fi
        sed 's/^[0-9a-f]*  //' "$folder/hashes" | tar -C "$folder" --sort=name --mtime=@0 --owner=0 --group=0 \
            --numeric-owner -cf - -T - | xz -9e -T1 >"$here/$name.expected.tar.xz"
        rm -rf "$folder"
    elif diff -q "$here/$name.sha256" "$folder/hashes" >/dev/null; then
        rm -rf "$folder"
    else
        echo "$name: outputs differ from the stored ones"
        explain "$folder"
        echo "$name: the replay's folder is kept: $folder"
        keep=yes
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
