#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# tools/check-layers.sh on small trees: each case adds one file to a tree
# whose includes all point down, and says whether the check must pass and
# what it must name. Then the script's table of layers against HACKING.md's.
set -euo pipefail
root=$(realpath "$(dirname "$0")/../..")
check=$root/tools/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree that passes: each folder includes one below it, in its own stack,
# from the base, or (a program) from anywhere.
base_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    cd "$work/tree"
    mkdir -p src/platform/machine src/platform/sdl src/programs src/net src/display src/game src/menus src/mainloop tools/replay assets \
        tests/support build
    echo '#include <cstdint>' >src/platform/platform.h
    echo '#include "platform/platform.h"' >src/platform/machine/machine.h
    printf '#include "platform/machine/machine.h"\n#include <SDL.h>\n' >src/platform/sdl/display.h
    printf '#include "mainloop/main.h"\n#include "platform/sdl/display.h"\n' >src/programs/sdl_main.cpp
    echo '#include "platform/platform.h"' >src/display/screen.h
    printf '#include "display/screen.h"\n#include "game/kiru.h"\n' >src/game/kiru.h
    echo '#include "game/kiru.h"' >src/game/worm.h
    echo '#include "game/worm.h"' >src/game/tape.h
    printf '#include "game/kiru.h"\n#include "../../assets/font.txt"\n' >src/menus/valikko.cpp
    echo '#include "menus/valikko.h"' >src/menus/valikko.h
    echo '#include "menus/valikko.h"' >src/mainloop/main.h
    printf '#include "mainloop/main.h"\n#include "platform/sdl/display.h"\n' >tools/replay/main.cpp
    echo '#include <string>' >src/net/text.h
    echo '#include "net/text.h"' >src/net/store.h
    printf '#include "net/text.h"\n#include "game/kiru.h"\n' >src/net/judge.h
    printf '#include "net/store.h"\n#include "net/judge.h"\n' >src/net/server.h
    touch assets/font.txt tests/support/names.h build/config.h
}

failures=0
# case NAME pass|fail FILE CONTENT WANTED: WANTED must appear in the output.
case_of() {
    local name=$1 expected=$2 file=$3 content=$4 wanted=$5 output status=0
    base_tree
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$content" >"$file"
    output=$("$check" "$work/tree" 2>&1) || status=$?
    if { [ "$expected" = pass ] && [ "$status" -ne 0 ]; } || { [ "$expected" = fail ] && [ "$status" -eq 0 ]; } ||
        [[ $output != *"$wanted"* ]]; then
        echo "FAIL $name: expected $expected with \"$wanted\", status $status:" >&2
        echo "$output" >&2
        failures=$((failures + 1))
    fi
}

case_of TreeAsItIs pass src/display/font.h '#include "display/screen.h"' 'every include points down'
case_of BaseFromAnywhere pass src/game/peli.cpp '#include "platform/platform.h"' 'every include points down'
case_of SpacesAfterTheHash pass src/game/peli.cpp '  #  include "display/screen.h"' 'every include points down'
case_of Upwards fail src/display/font.h '#include "game/kiru.h"' 'src/display/font.h:1: display (game 3) includes "game/kiru.h" from game (game 4)'
case_of UpwardsIntoTheMainLoop fail src/game/peli.cpp '#include "mainloop/main.h"' 'src/game/peli.cpp:1:'
case_of UpwardsInAngleBrackets fail src/display/font.h '#include <game/kiru.h>' 'display (game 3) includes "game/kiru.h" from game'
case_of SystemHeader pass src/game/peli.cpp '#include <cstdint>' 'every include points down'
case_of Sideways fail src/titles/titles.cpp '#include "menus/valikko.h"' 'titles (game 5) includes "menus/valikko.h"'
case_of GameIntoTheMachine fail src/game/peli.cpp '#include "platform/machine/machine.h"' 'from platform/machine'
case_of MachineIntoTheGame fail src/platform/machine/core.cpp '#include "display/screen.h"' 'platform/machine (machine 2) includes'
case_of BackendIntoTheMainLoop fail src/platform/sdl/speaker.cpp '#include "mainloop/main.h"' 'src/platform/sdl/speaker.cpp:1:'
case_of SdlInTheGame fail src/display/screen.cpp '#include <SDL2/SDL.h>' 'src/display/screen.cpp:1: includes <SDL2/SDL.h>'
case_of SdlByItsFolder fail src/platform/sdl/keys.h '#include <SDL2/SDL_keycode.h>' 'name it as <SDL_keycode.h>, as <SDL.h> is'
case_of EmscriptenOutsideTheWeb fail src/platform/sdl/web.cpp '#include <emscripten.h>' 'includes <emscripten.h>'
# A header and its source are one unit, so a source includes its header
# freely; two units of one folder must not include each other.
case_of OwnHeader pass src/game/worm.cpp '#include "game/worm.h"' 'every include points down'
case_of CircleInAFolder fail src/game/kiru.cpp '#include "game/worm.h"' 'src/game/worm -> src/game/kiru: its includes go round in a circle'
case_of CircleOfThree fail src/game/kiru.cpp '#include "game/tape.h"' 'src/game/tape -> src/game/worm -> src/game/kiru: its'
# Inside net/: the store and the judge stand apart, below the routes.
case_of RoutesOnTheStoreAndTheJudge pass src/net/pages.cpp '#include "net/server.h"' 'every include points down'
case_of StoreIntoTheJudge fail src/net/ratelimit.cpp '#include "net/judge.h"' 'src/net/ratelimit.cpp:1: net'"'"'s store (2) includes "net/judge.h" from net'"'"'s judge (2)'
case_of JudgeIntoTheStore fail src/net/judge_child.h '#include "net/db.h"' 'includes "net/db.h"'
case_of JudgeIntoTheRoutes fail src/net/judge_shell.cpp '#include "net/server.h"' 'net'"'"'s judge (2) includes "net/server.h" from net'"'"'s top (3)'
case_of StoreIntoTheRoutes fail src/net/db.cpp '#include "net/server.h"' 'net'"'"'s store (2) includes'
# The system's file functions: in files/, platform/ and the judge only.
case_of FilesOpen pass src/files/files.cpp '    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);' 'every include points down'
case_of JudgeMakesItsFolder pass src/net/judge.cpp 'std::filesystem::remove_all(path_, error);' 'every include points down'
case_of MembersAndCommentsNamedSo pass src/game/peli.cpp 'display.open(error); const Box open(x); // never std::fopen(name, "w")' 'every include points down'
case_of OpenInTheGame fail src/game/peli.cpp '    const int fd = ::open(name, O_RDONLY);' 'src/game/peli.cpp:1: uses ::open, a file function'
case_of FopenInTheScores fail src/scores/lista.cpp 'FILE* f = std::fopen(name, "rb");' 'uses std::fopen'
case_of UnqualifiedMkstemp fail src/netclient/get.cpp 'int fd = mkstemp(name);' 'uses mkstemp'
case_of RenameInTheStore fail src/net/store.cpp 'std::rename(a, b);' 'uses std::rename'
case_of LinkInTheRoutes fail src/net/server.cpp 'if (::link(a, b) != 0) return;' 'uses ::link'
case_of FilesystemInTheMenus fail src/menus/asetukset.cpp 'for (auto& e : std::filesystem::directory_iterator(".")) {}' 'uses std::filesystem'
case_of FstreamInTheTitles fail src/titles/titles.cpp '#include <fstream>' 'uses #include <fstream>'
case_of NoSuchFile fail src/game/peli.cpp '#include "game/peli.h"' 'includes "game/peli.h", which is no file'
case_of FolderWithoutALayer fail src/extra/extra.cpp '#include "display/screen.h"' 'its folder extra has no layer'
case_of ProgramIntoAProgram fail tools/assets/main.cpp '#include "../replay/main.cpp"' 'tools/assets (program 9) includes'
case_of IntoTheTests fail src/menus/valikko.cpp '#include "../../tests/support/names.h"' 'from tests/support/names.h, outside src/'
case_of ToolIntoTheTests fail tools/replay/script.cpp '#include "../../tests/support/names.h"' 'tools/replay/script.cpp:1:'
case_of IntoABuildFolder fail src/game/peli.cpp '#include "../../build/config.h"' 'from build/config.h, outside src/'
# A file beside the tree, made here: the machine's own files differ.
touch "$work/outside.h"
case_of OutOfTheTree fail src/game/peli.cpp '#include "../../../outside.h"' 'from ../outside.h, outside src/, tools/ and assets/'
case_of AssetsFromAProgram pass tools/replay/font.cpp '#include "../../assets/font.txt"' 'every include points down'

# The script's table and HACKING.md's picture of the layers list the same
# folders on the same layers in the same stacks: in the picture a folder's
# stack is the column it stands in, the programs' row and the base being
# stacks of their own.
in_script=$(sed -n "/^layers='/,/^'/p" "$root/tools/check-layers.sh" | sed '1d;$d' | awk 'NF { print $1, $2, $3 }' | sort)
in_hacking=$(awk '
    /^## The layers/ { section = 1; next }
    section && /^```/ { if (inside) exit; inside = 1; next }
    !inside { next }
    /^layer / { machine = index($0, "the machine"); tools = index($0, "the tools"); next }
    {
        rank = $1; stack = ""
        if (rank == "programs") { rank = 9; stack = "program" }
        if ($2 == "(base)") stack = "base"
        match($0, /^[^ ]+( \(base\))? +/); offset = RLENGTH; rest = substr($0, RLENGTH + 1)
        while (match(rest, /^[^ ]+/)) {
            word = substr(rest, 1, RLENGTH); column = offset + 1
            last = sub(/:$/, "", word)
            s = stack != "" ? stack : column >= tools ? "tools" : column >= machine ? "machine" : "game"
            print word, s, rank
            if (last) break
            offset += RLENGTH; rest = substr(rest, RLENGTH + 1)
            match(rest, /^ */); offset += RLENGTH; rest = substr(rest, RLENGTH + 1)
        }
    }' "$root/HACKING.md" | sort)
if [ -z "$in_hacking" ] || [ "$in_script" != "$in_hacking" ]; then
    echo "FAIL TableAsInHacking: tools/check-layers.sh (<) and HACKING.md (>) place the folders differently:" >&2
    diff <(echo "$in_script") <(echo "$in_hacking") >&2 || true
    failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures case(s) failed" >&2
    exit 1
fi
echo "check-layers: every case as expected"
