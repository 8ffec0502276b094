#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# Fails on an include in src/ or tools/ that points up the layers, or sideways
# into a folder of the same layer, so that the folders never depend on each
# other in circles; and on files that include each other in a circle, in one
# folder too. HACKING.md explains the layers. Also fails on a quoted
# include that names no file, on one of a file outside src/, tools/ and
# assets/, on a folder the table below does not place, on SDL or
# Emscripten headers outside their backends, on an include against the
# layers inside net/, and on a call of the system's file functions outside
# the folders allowed them.
#
# Usage: tools/check-layers.sh [ROOT]   (ROOT defaults to the source tree)
set -euo pipefail
shopt -s extglob
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# Folder (relative to src/, or tools/NAME), stack and layer. A file may
# include its own folder, the base, and the folders of its own stack on a
# lower layer. The game and the machine are two stacks that meet only in the
# base, the platform's interface; programs stand on both. A folder or file
# listed here that does not exist yet is simply unused.
layers='
platform                  base     0
texts                     game     1
protocol                  game     1
settings                  game     1
files                     game     2
display                   game     3
timing                    game     3
textfile                  game     3
cli                       game     3
game                      game     4
netclient                 game     7
menus                     game     5
titles                    game     5
scores                    game     6
shells                    game     6
mainloop                  game     7
platform/common           machine  1
platform/machine          machine  2
platform/headless         machine  3
platform/sdl              machine  3
platform/web              machine  3
tools/common              tools    1
programs                  program  9
tools/assets              program  9
tools/replay              program  9
net                       program  9
'
declare -A stack_of rank_of
while read -r key stack rank; do
    [ -n "$key" ] || continue
    stack_of[$key]=$stack
    rank_of[$key]=$rank
done <<<"$layers"

# The table's key for a file: the file itself where the table lists it,
# otherwise its folder, relative to src/ (tools/ keeps its prefix).
key_of() {
    local path=${1#src/}
    if [ -n "${stack_of[$path]+set}" ]; then echo "$path"; else dirname "$path"; fi
}

# Inside net/, by the file's name: the text helpers every part shares at the
# bottom; the store (the database, the rate limits) and the judge (its own
# process, which runs the game's readers) beside each other, neither knowing
# the other; the routes, the pages and the program on top of both.
net_parts='
text         base    1
store        store   2
db           store   2
ratelimit    store   2
judge        judge   2
'
net_part_of() {
    local name=${1##*/} part stack rank
    while read -r part stack rank; do
        [ -n "$part" ] || continue
        [[ $name == "$part"[._]* ]] && { echo "$stack $rank"; return; }
    done <<<"$net_parts"
    echo "top 3"
}
net_allowed() {
    local including included
    read -r -a including <<<"$(net_part_of "$1")"
    read -r -a included <<<"$(net_part_of "$2")"
    [ "${including[0]}" = "${included[0]}" ] || [ "${included[0]}" = base ] ||
        { [ "${including[0]}" = top ] && [ "${included[1]}" -lt 3 ]; }
}

# Only these folders call the system's file functions: files/ for the game,
# platform/ for the machine, and the judge, whose process makes the folder
# it judges in. Everything else goes through files/. The tools, outside the
# game, write what they are asked to.
file_calls_allowed='files/* platform/* net/judge*'
file_calls='(^|[^A-Za-z0-9_.>:])((::|std::)(open|openat|fopen|rename|link|unlink|mkstemp|fsync|opendir)|openat|fopen|unlink|mkstemp|fsync|opendir)[[:space:]]*\(|std::filesystem|std::[io]?fstream|#[[:space:]]*include[[:space:]]*<(fstream|filesystem)>'
may_call_files() {
    local path=${1#src/} pattern allowed
    [[ $1 == tools/* ]] && return 0
    read -r -a allowed <<<"$file_calls_allowed"
    for pattern in "${allowed[@]}"; do
        # shellcheck disable=SC2053
        [[ $path == $pattern ]] && return 0
    done
    return 1
}

# A header and its source are one unit, named by their path without the
# extension; every include between two units is an edge "FROM TO".
edges=()
unit_of() { echo "${1%.*}"; }

failures=0
fail() {
    echo "$1: $2" >&2
    failures=$((failures + 1))
}

allowed() {
    local from=$1 to=$2
    [ "$from" = "$to" ] && return 0
    local from_stack=${stack_of[$from]} to_stack=${stack_of[$to]}
    [ "${rank_of[$to]}" -lt "${rank_of[$from]}" ] || return 1
    [ "$from_stack" = "$to_stack" ] || [ "$to_stack" = base ] || [ "$from_stack" = program ]
}

mapfile -t sources < <(find src tools -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) | sort)
for source in "${sources[@]}"; do
    from=$(key_of "$source")
    if [ -z "${stack_of[$from]+set}" ]; then
        fail "$source" "its folder $from has no layer: give it one in tools/check-layers.sh and HACKING.md"
        continue
    fi
    while IFS=: read -r line text; do
        if [[ $text =~ \#[[:space:]]*include[[:space:]]*\<(SDL|emscripten)[^\>]*\> ]]; then
            case ${BASH_REMATCH[1]}:$from in
                SDL:platform/sdl* | emscripten:platform/web*) ;;
                *) fail "$source:$line" "includes <${BASH_REMATCH[0]#*<}, which only its backend may" ;;
            esac
            # SDL's headers by the one name SDL2's own include folder gives them.
            [[ ${BASH_REMATCH[0]} == *\<SDL2/* ]] &&
                fail "$source:$line" "includes <${BASH_REMATCH[0]#*<}: name it as <${BASH_REMATCH[0]#*<SDL2/}, as <SDL.h> is"
            continue
        fi
        # Looked up as the compiler does: a quoted name beside the file first,
        # then in src/ and tools/. An angle-bracket name found there is ours
        # too; any other is the system's.
        if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            name=${BASH_REMATCH[1]}
            candidates=("$(dirname "$source")/$name" "src/$name" "tools/$name")
        elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
            name=${BASH_REMATCH[1]}
            candidates=("src/$name" "tools/$name")
        else
            continue
        fi
        target=
        for candidate in "${candidates[@]}"; do
            if [ -f "$candidate" ]; then
                target=$(realpath -m --relative-to=. "$candidate")
                break
            fi
        done
        if [ -z "$target" ]; then
            [[ $text == *\"* ]] && fail "$source:$line" "includes \"$name\", which is no file"
            continue
        fi
        # Data such as the glyph drawings in assets/ belongs to no layer;
        # nothing else outside src/ and tools/ (the tests' support, a build
        # folder) is the program's to include.
        [[ $target == assets/* ]] && continue
        if [[ $target != src/* && $target != tools/* ]]; then
            fail "$source:$line" "includes \"$name\" from $target, outside src/, tools/ and assets/"
            continue
        fi
        [ "$(unit_of "$source")" = "$(unit_of "$target")" ] || edges+=("$(unit_of "$source") $(unit_of "$target")")
        to=$(key_of "$target")
        if [ -z "${stack_of[$to]+set}" ]; then
            fail "$source:$line" "includes \"$name\" from $to, which has no layer"
        elif ! allowed "$from" "$to"; then
            fail "$source:$line" "$from (${stack_of[$from]} ${rank_of[$from]}) includes \"$name\" from $to (${stack_of[$to]} ${rank_of[$to]}), which is not below it"
        elif [ "$from" = net ] && [ "$to" = net ] && ! net_allowed "$source" "$target"; then
            read -r -a part_from <<<"$(net_part_of "$source")"
            read -r -a part_to <<<"$(net_part_of "$target")"
            fail "$source:$line" "net's ${part_from[0]} (${part_from[1]}) includes \"$name\" from net's ${part_to[0]} (${part_to[1]}), which is not below it"
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$source" || true)
    if ! may_call_files "$source"; then
        while IFS=: read -r line text; do
            # What a comment names is not called.
            [[ $text =~ ^[[:space:]]*\* ]] && continue
            text=${text%%//*}
            [[ $text =~ $file_calls ]] || continue
            call=${BASH_REMATCH[0]#"${BASH_REMATCH[1]}"}
            call=${call%%*([[:space:]])\(}
            fail "$source:$line" "uses $call, a file function of the system's, which only $file_calls_allowed call"
        done < <(grep -n -E "$file_calls" "$source" || true)
    fi
done

# No two units depend on each other, in one folder or across folders, however
# long the way round: tsort names each circle it meets, a member a line.
circle_found() {
    [ -n "$1" ] || return 0
    fail "$1" "its includes go round in a circle"
}
circle=
while read -r line; do
    case $line in
        *"input contains a loop:") circle_found "$circle"; circle= ;;
        tsort:\ *) circle+=${circle:+ -> }${line#tsort: } ;;
    esac
done < <(printf '%s\n' "${edges[@]}" | tsort 2>&1 >/dev/null || true)
circle_found "$circle"

if [ "$failures" -gt 0 ]; then
    echo "check-layers: $failures fault(s); HACKING.md shows which folder may include which" >&2
    exit 1
fi
echo "check-layers: ${#sources[@]} files, every include points down, no circle, no file call out of place"
