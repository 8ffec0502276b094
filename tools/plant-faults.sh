#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# Plants one-line faults in src/, one at a time, and runs the tests that
# should catch each: a fault that every test lets through is a behaviour no
# test pins. Each fault is put back before the next, and on every way out;
# the build is rebuilt clean at the end. A fault marked "equivalent" cannot
# be seen through the headless machine; docs/testing.md ("Planted faults") says
# why.
#
#   tools/plant-faults.sh BUILD_DIR [NUMBER...]   (a build configured as ./test does; all faults by default)
#   DODIRUDA_JOBS=N  builds and tests N at a time (default 4)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/plant-faults.sh BUILD_DIR [NUMBER...]}" && pwd)
shift
jobs=${DODIRUDA_JOBS:-4}

# number @@ file @@ the line as it is (leading spaces aside) @@ the line planted
# (empty: the line taken out) @@ the tests that must catch it (a ctest -R
# pattern) @@ the test programs they need, beside dodiruda-replay @@ "equivalent" or nothing
faults='
1 @@ src/game/peli.cpp @@ game.pisteet = 0; @@  @@ MainLoop @@ test_mainloop @@
2 @@ src/game/peli.cpp @@ game.ruokax = 12; @@  @@ MainLoop @@ test_mainloop @@
3 @@ src/game/peli.cpp @@ game.ruokay = 7; @@  @@ MainLoop @@ test_mainloop @@
4 @@ src/game/peli.cpp @@ game.vanhasuunta = kRight; @@  @@ MainLoop @@ test_mainloop @@
5 @@ src/game/peli.cpp @@ game.suunta = kRight; @@  @@ MainLoop @@ test_mainloop @@
6 @@ src/game/peli.cpp @@ nollaakiru(game.worm); @@  @@ MainLoop @@ test_mainloop @@
7 @@ src/mainloop/main.cpp @@ piirrakuva(79, 54, 79, 54, 160, 88); @@  @@ MainLoop @@ test_mainloop @@
8 @@ src/mainloop/main.cpp @@ if (vaikeusaste(game) == 1) game.peliloppu = true; @@ if (vaikeusaste(game) == 1) game.peliloppu = false; @@ PlayReplay @@ test_replays @@
9 @@ src/mainloop/main.cpp @@ game.suunta = 0; @@  @@ PlayReplay @@ test_replays @@
10 @@ src/game/peli.cpp @@ if (Counter > pituus) myohassa = true; @@ if (Counter >= pituus) myohassa = true; @@ LateStep|GameLoop @@ test_game @@
11 @@ src/game/peli.cpp @@ if (Counter < pituus) { @@ if (Counter <= pituus) { @@ LateStep|GameLoop|StepLength @@ test_game @@ equivalent
12 @@ src/game/peli.cpp @@ if (key == kEsc) loppu = true; @@ if (key == kEsc) { loppu = true; break; } @@ GameLoop @@ test_game @@
13 @@ src/game/peli.cpp @@ if (estetyt == 2) { @@ if (estetyt == 3) { @@ GameLoop|StepLength @@ test_game @@
14 @@ src/game/peli.cpp @@ if (game.pisteet / game.vaikeus == 212) game.pisteet += 100; @@ if (game.pisteet / game.vaikeus == 211) game.pisteet += 100; @@ GameLoop @@ test_game @@
15 @@ src/game/peli.cpp @@ int stepTicks(int vaikeus) { return 83 - 8 * vaikeus; } @@ int stepTicks(int vaikeus) { return 84 - 8 * vaikeus; } @@ StepLength @@ test_game @@
16 @@ src/game/peli.cpp @@ if (wouldHitBody(worm, suunta)) suunta = vanhasuunta; @@  @@ Resum @@ test_game @@
17 @@ src/game/peli.cpp @@ suunta = isDirection(key) ? key : vanhasuunta; @@ suunta = isDirection(key) ? key : suunta; @@ Resum @@ test_game @@
18 @@ src/game/worm.cpp @@ const bool tested = alku != 0 || outsideField({worm.x[0], worm.y[0]}); @@ const bool tested = alku != 0; @@ Worm @@ test_game @@
19 @@ src/game/worm.cpp @@ if (equals(worm, 2, head)) { @@ if (equals(worm, 1, head)) { @@ Worm|GameLoop @@ test_game @@
20 @@ src/game/worm.cpp @@ worm.x[i] = 13 - i; @@ worm.x[i] = 14 - i; @@ Worm|GameLoop|StepLength @@ test_game @@
21 @@ src/game/food.cpp @@ game.pisteet += game.vaikeus; @@ game.pisteet += 1; @@ Food|GameLoop @@ test_game @@
22 @@ src/scores/highscore.cpp @@ if (table.tulokset[i] < pisteet) return i; @@ if (table.tulokset[i] <= pisteet) return i; @@ Qualifying|NameEntry|ScoresReplay @@ test_scores test_replays @@
23 @@ src/scores/highscore.cpp @@ if (merged.places[i] == 0) tallennakiru(table.journal[i].worm); @@ if (merged.places[i] == 1) tallennakiru(table.journal[i].worm); @@ Qualifying|NameEntry|ScoresReplay @@ test_scores test_replays @@
24 @@ src/scores/nimi.cpp @@ if (paikka < kLastPosition) ++paikka; @@ if (paikka <= kLastPosition) ++paikka; @@ NameEntry|Typing|QuitInTheNameBox @@ test_scores @@
25 @@ src/scores/highscore.cpp @@ if (vaikeus < 1 || vaikeus > 9) return false; @@ if (vaikeus < 1 || vaikeus > 10) return false; @@ ScoreFile|BonusCheck @@ test_scores test_fuzz @@ equivalent
26 @@ src/scores/highscore.cpp @@ if (vaikeus < 1 || vaikeus > 9) return false; @@ if (vaikeus < 1 || vaikeus > 11) return false; @@ ScoreFile|BonusCheck @@ test_scores test_fuzz @@
27 @@ src/menus/valikko.cpp @@ if (item != MenuChoice::Jatka || !game.peliloppu) choice = item; @@ choice = item; @@ MainMenu|MenuKeys @@ test_menus @@
28 @@ src/menus/valikko.cpp @@ case kUp: cursor = cursor == 0 ? kItems - 1 : cursor - 1; break; @@ case kUp: cursor = cursor == 0 ? 0 : cursor - 1; break; @@ MainMenu|MenuKeys @@ test_menus @@
29 @@ src/menus/vaikeusaste.cpp @@ if (vaikeus > 9) vaikeus = 9; @@  @@ Difficulty|LevelKeys @@ test_menus @@
30 @@ src/menus/asetukset.cpp @@ else if (cursor == 2) menuscroll = flipped(menuscroll); @@  @@ Settings|Asetu @@ test_menus @@
31 @@ src/shells/kuoret.cpp @@ if (isBlankShell(k, l.eka + l.rivi)) --l.rivi; @@  @@ Shell @@ test_shells @@
32 @@ src/shells/varit.cpp @@ for (int rivi = 1; rivi <= kSchemeColours; ++rivi) lukija.readNumber(rivi, paletti[rivi - 1]); @@ for (int rivi = 1; rivi < kSchemeColours; ++rivi) lukija.readNumber(rivi, paletti[rivi - 1]); @@ Colour @@ test_shells @@
33 @@ src/timing/timer.cpp @@ while (Counter < ticks) platform::waitInterrupts(ticks - Counter); @@ while (Counter < ticks - 1) platform::waitInterrupts(ticks - 1 - Counter); @@ Timer|Tick|StepLength @@ test_timing test_game @@
34 @@ src/textfile/linetab.cpp @@ std::ungetc(next, file); @@  @@ LineTab|Luerivi|Reader @@ test_textfile @@
35 @@ src/display/pcx.cpp @@ for (std::size_t i = 0; i < got; ++i) pal[i] = bytes[i] / 4; @@ for (std::size_t i = 0; i < got; ++i) pal[i] = bytes[i] / 3; @@ Pcx @@ test_display @@
'

wanted=("$@")
work=$(mktemp -d)
planted=
built=()
restore() {
    [ -z "$planted" ] || cp "$work/original" "$root/$planted"
    planted=
}
# What was built with a fault in it is built again without, so that no
# test program of the build is left with a planted fault.
rebuild() {
    [ ${#built[@]} -gt 0 ] || return 0
    mapfile -t built < <(printf '%s\n' "${built[@]}" | sort -u)
    cmake --build "$build" -j"$jobs" --target "${built[@]}" >/dev/null
    built=()
}
trap 'restore; rebuild; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

trim() { sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$1"; }
caught=0 survived=() equivalent=() broken=()
while IFS= read -r row; do
    [ -n "$row" ] || continue
    mapfile -t field < <(awk -v RS='@@' '{ print }' <<<"$row")
    number=$(trim "${field[0]}") file=$(trim "${field[1]}") line=$(trim "${field[2]}") planted_line=$(trim "${field[3]}")
    pattern=$(trim "${field[4]}") programs=$(trim "${field[5]}") kind=$(trim "${field[6]}")
    if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $number "* ]]; then continue; fi
    # The line, found once, by its text without the indentation.
    at=$(awk -v want="$line" '{ l = $0; sub(/^[ \t]+/, "", l); sub(/[ \t]+$/, "", l) } l == want { print NR }' "$root/$file")
    if [ "$(wc -w <<<"$at")" != 1 ]; then
        echo "fault $number: \"$line\" is not one line of $file: the table needs updating" >&2
        broken+=("$number")
        continue
    fi
    cp "$root/$file" "$work/original"
    planted=$file
    awk -v at="$at" -v new="$planted_line" 'NR == at { match($0, /^[ \t]*/); $0 = new == "" ? "" : substr($0, 1, RLENGTH) new } { print }' \
        "$work/original" >"$root/$file"
    read -ra targets <<<"dodiruda-replay $programs"
    built+=("${targets[@]}")
    if ! cmake --build "$build" -j"$jobs" --target "${targets[@]}" >"$work/build.log" 2>&1; then
        echo "fault $number ($file:$at) does not build: caught by the compiler"
        caught=$((caught + 1))
    elif ctest --test-dir "$build" -j"$jobs" -R "$pattern" --stop-on-failure >"$work/ctest.log" 2>&1; then
        if grep -q 'No tests were found' "$work/ctest.log"; then
            echo "fault $number: no test matches $pattern: the table needs updating" >&2
            broken+=("$number")
        elif [ "$kind" = equivalent ]; then
            echo "fault $number ($file:$at) passes the tests: equivalent, see docs/testing.md"
            equivalent+=("$number")
        else
            echo "fault $number ($file:$at) SURVIVES: $planted_line"
            survived+=("$number")
        fi
    else
        echo "fault $number ($file:$at) caught by: $(grep -o '[0-9]* - [^ ]* (Failed)' "$work/ctest.log" | head -3 | sed 's/^[0-9]* - //; s/ (Failed)//' | paste -sd' ')"
        caught=$((caught + 1))
    fi
    restore
done <<<"$faults"

rebuild
echo "planted faults: $caught caught, ${#equivalent[@]} equivalent${equivalent[*]:+ (${equivalent[*]})}, ${#survived[@]} surviving${survived[*]:+ (${survived[*]})}${broken[*]:+, rows to update: ${broken[*]}}"
[ ${#survived[@]} -eq 0 ] && [ ${#broken[@]} -eq 0 ]
