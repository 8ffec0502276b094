// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A colour-scheme file on any bytes: lataapaletti takes the five interface
// colours from its lines, the palette editor is opened and left, which writes
// them back, and loading them again gives the same five.
#include <string>

#include "fuzz_support.h"
#include "game/state.h"
#include "game/worm.h"
#include "settings/settings.h"
#include "shells/editori.h"
#include "shells/varit.h"
#include "text_reference.h"
#include "timing/timer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enterScratch();
    fuzz::resetMachine();
    // The editor does not slide: its animations read nothing.
    menuscroll = 0;
    fuzz::writeFile("A.pal", data, size);

    // What each line must give: its number, or for a line that is not there
    // the value the entry had.
    int expected[kPalettiSlots];
    std::memcpy(expected, paletti, sizeof paletti);
    const fuzz::ExpectedTable table = fuzz::expectedTable(data, size);
    std::string held = fuzz::bufferText();
    for (int line = 1; line <= 5 && !table.tooManyLines; ++line) {
        if (line > static_cast<int>(table.lineStart.size())) continue;
        held = fuzz::expectedLine(data, size, table.lineStart[line - 1], held);
        expected[line - 1] = fuzz::expectedNumber(held);
    }

    try {
        lataapaletti("A.pcx        ");
    } catch (const headless::ProgramEnded& ended) {
        fuzz::check(table.tooManyLines && ended.status == 0, "lataapaletti ended the program");
        return 0;
    }
    fuzz::check(!table.tooManyLines, "lataapaletti took more lines than the table holds");
    fuzz::check(std::memcmp(expected, paletti, sizeof paletti) == 0,
                "lataapaletti gave other colours than the file holds");

    GameState game;
    nollaakiru(game.worm);
    // The editor runs under the shell screen's tick.
    installTick();
    editoipaletti("A.pcx        ", game);
    DeinitTimer();
    fuzz::check(fuzz::keysHanded() == 1, "Esc did not leave the palette editor");

    const int interfaceColours[kPalettiSlots] = {-7, -7, -7, -7, -7, 99};
    std::memcpy(paletti, interfaceColours, sizeof paletti);
    lataapaletti("A.pcx        ");
    fuzz::check(std::memcmp(expected, paletti, kSchemeColours * sizeof(int)) == 0,
                "the colours written and read back differ");
    fuzz::check(paletti[kUnusedColour] == 99, "loading a colour scheme changed the unused sixth colour");
    return 0;
}
