// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A game as a player meets it, through the replay runner: the default colour
// scheme, a plain shell and a font whose glyphs are solid, and the scripts
// and frame readings the tests of a whole game share.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/kiru.h"
#include "support/game_test.h"
#include "support/screen_test.h"

namespace testing_support {

class PlayReplay : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        writePictures();
    }
    // The pictures and kuoret.dat, in the current directory.
    static void writePictures() {
        writePcx("alkukuva.pcx", 3);
        writePcx("FONT3.PCX", 1);
        writePcx("kuori.pcx", colour::kShell);
        writeFile("kuoret.dat", "kuori.pcx    \r\n");
    }

    // Past the title and the notice of the missing score file, to the menu.
    static std::string start() { return "idle\nkey Enter\nidle\nkey Enter\nidle\n"; }
    // The speaker log's changes, tick and hertz.
    static std::vector<std::pair<long, int>> speaker(const std::string& file) {
        std::vector<std::pair<long, int>> changes;
        std::istringstream in(readFile(file));
        long tick = 0;
        int hz = 0;
        while (in >> tick >> hz) changes.emplace_back(tick, hz);
        return changes;
    }
    static bool painted(const Dump& d, int column, int row) { return wormPainted(d.frame.data(), column, row); }
    // Whether two 60 x 14 stretches hold the same text.
    static bool sameText(const Dump& a, int ax, int ay, const Dump& b, int bx, int by) {
        for (int row = 0; row < 14; ++row) {
            for (int column = 0; column < 60; ++column) {
                if ((a.at(ax + column, ay + row) == colour::kText) != (b.at(bx + column, by + row) == colour::kText))
                    return false;
            }
        }
        return true;
    }
    // "Jatka" is the first block of text at 10, 88.
    static int jatkaColour(const Dump& menu) { return menu.at(11, 90); }
};

// From the menu's Enter the exit slide takes 44 ticks, then the first step.
// The worm turns up in its second step, goes up to row 7 and left onto the
// food at 12, 7 in its eighth step.
inline std::string toTheFirstFood(int stepTicks) {
    std::ostringstream script;
    script << "key Down\nidle\nkey Enter\nwait " << 44 + stepTicks / 2 << "\nkey Up\nwait " << 5 * stepTicks
           << "\nkey Left\nwait " << 2 * stepTicks << "\n";
    return script.str();
}

// From the menu's Enter a new game runs right into the wall: 8 steps, the
// grace step and the end, 110 ticks at level 9 after the 44 of the slide.
constexpr const char* kNewGameToItsEnd = "key Down\nidle\nkey Enter\nwait 160\nidle\n";

// The food's cell in a frame: the hollow diamond, its middle unpainted.
inline std::pair<int, int> foodCell(const Dump& d) {
    for (int row = 2; row <= 12; ++row) {
        for (int column = 2; column <= 21; ++column) {
            const int fx = cellX(column), fy = cellY(row);
            if (d.at(fx + 2, fy) == colour::kWorm && d.at(fx, fy + 2) == colour::kWorm &&
                d.at(fx, fy) != colour::kWorm && d.at(fx + 2, fy + 2) != colour::kWorm)
                return {column, row};
        }
    }
    return {0, 0};
}

}  // namespace testing_support
