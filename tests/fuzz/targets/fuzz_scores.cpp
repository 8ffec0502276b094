// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The score file on any bytes: the table and the two settings loaded from
// whatever data01.dat holds, then written back and loaded again, shown on the
// list screen and used by the qualifying step, as a run of the game does.
#include <string>

#include "fuzz_support.h"
#include "game/state.h"
#include "game/worm.h"
#include "scores/highscore.h"
#include "scores/lista.h"
#include "scores/nimi.h"
#include "settings/settings.h"
#include "text_reference.h"

namespace {

bool isDefaultTable(const highScore& table) {
    for (int i = 0; i < 10; ++i) {
        const std::string name = std::string("Vorkki") + static_cast<char>('0' + i) + " ";
        if (std::memcmp(table.nimet[i], name.c_str(), 9) != 0 || table.tulokset[i] != 90 - 9 * i ||
            table.vaikeudet[i] != 9 || table.ruoat[i] != 10 - i) {
            return false;
        }
    }
    return true;
}

bool sameTable(const highScore& a, const highScore& b) {
    for (int i = 0; i < 10; ++i) {
        if (std::memcmp(a.nimet[i], b.nimet[i], 8) != 0 || a.tulokset[i] != b.tulokset[i] ||
            a.vaikeudet[i] != b.vaikeudet[i] || a.ruoat[i] != b.ruoat[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enterScratch();
    fuzz::resetMachine();
    menuscroll = 1;
    fuzz::writeFile("data01.dat", data, size);

    // A file of more lines than the line table holds ends the program.
    if (fuzz::expectedTable(data, size).tooManyLines) {
        try {
            highScore table;
        } catch (const headless::ProgramEnded& ended) {
            fuzz::check(ended.status == 0, "too many lines must end the program with status 0");
            return 0;
        }
        fuzz::fail("the score file was read past the line table's capacity");
    }

    // Start-up: the table, then the settings.
    highScore table;
    lataaasetukset(table);
    const bool noticeShown = fuzz::keysHanded() > 0;
    fuzz::check(fuzz::keysHanded() <= 1, "the score file's notice waited for more than one key");
    fuzz::check(sounds == 0 || sounds == 1, "sounds is neither 0 nor 1 after loading");
    fuzz::check(menuscroll == 0 || menuscroll == 1, "menuscroll is neither 0 nor 1 after loading");
    if (noticeShown) fuzz::check(isDefaultTable(table), "the notice was shown but the table is not the default");
    for (int i = 0; i < 10; ++i) {
        fuzz::check(isStoredResult(table.tulokset[i], table.vaikeudet[i], table.ruoat[i]),
                    "a loaded entry fails the check it was loaded by");
    }

    // What the game writes at its end it must read back silently, unchanged.
    const int savedSounds = sounds, savedScroll = menuscroll;
    tallenna(table);
    fuzz::resetMachine();
    highScore again;
    lataaasetukset(again);
    fuzz::check(fuzz::keysHanded() == 0, "the file the game wrote was taken as altered");
    fuzz::check(sameTable(table, again), "the table written and read back differs");
    fuzz::check(sounds == savedSounds && menuscroll == savedScroll, "the settings written and read back differ");

    // The loaded table on the list screen, then a result that beats it (the
    // driver's Esc and Enter keys give the name). The screens do not slide:
    // their animations read nothing and would only slow the fuzzing down.
    menuscroll = 0;
    GameState game;
    game.pisteet = 2147483647;
    game.vaikeus = 7;
    nollaakiru(game.worm);
    enkkalista(table, game);
    paasikolistalle(table, game);
    return 0;
}
