// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// FONT3.PCX as dodiruda-assets draws it, read by the game's own font loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "support/game_test.h"

namespace {

struct Cell {
    unsigned char code;
    int sx, sy, w, h;
};

// The glyph cells the game's text operation draws from.
constexpr Cell kCells[] = {
    {'A', 0, 0, 9, 14},    {'B', 10, 0, 8, 14},   {'C', 19, 0, 9, 14},    {'D', 29, 0, 8, 14},    {'E', 39, 0, 7, 14},
    {'F', 48, 0, 7, 14},   {'G', 56, 0, 9, 14},   {'H', 66, 0, 8, 14},    {'I', 76, 0, 2, 14},    {'J', 80, 0, 5, 14},
    {'K', 87, 0, 8, 14},   {'L', 97, 0, 6, 14},   {'M', 104, 0, 11, 14},  {'N', 117, 0, 8, 14},   {'O', 126, 0, 10, 14},
    {'P', 138, 0, 8, 14},  {'Q', 146, 0, 9, 14},  {'R', 157, 0, 8, 14},   {'S', 167, 0, 9, 14},   {'T', 177, 0, 6, 14},
    {'U', 184, 0, 7, 14},  {'V', 207, 0, 8, 14},  {'W', 193, 0, 14, 14},  {'X', 216, 0, 10, 14},  {'Y', 225, 0, 9, 14},
    {'Z', 234, 0, 8, 14},  {'a', 0, 15, 6, 14},   {'b', 9, 15, 7, 14},    {'c', 17, 15, 7, 14},   {'d', 25, 15, 7, 14},
    {'e', 33, 15, 7, 14},  {'f', 41, 15, 6, 14},  {'g', 47, 15, 8, 16},   {'h', 57, 15, 7, 14},   {'i', 64, 15, 2, 14},
    {'j', 66, 15, 5, 17},  {'k', 74, 15, 7, 14},  {'l', 82, 15, 2, 14},   {'m', 85, 15, 10, 14},  {'n', 97, 15, 7, 14},
    {'o', 104, 15, 8, 14}, {'p', 113, 15, 7, 16}, {'q', 121, 15, 7, 16},  {'r', 130, 15, 4, 14},  {'s', 135, 15, 6, 14},
    {'t', 141, 15, 5, 14}, {'u', 147, 15, 7, 14}, {'v', 164, 15, 8, 14},  {'w', 154, 15, 10, 14}, {'x', 172, 15, 8, 14},
    {'y', 180, 15, 7, 17}, {'z', 188, 15, 6, 14}, {0x84, 202, 15, 7, 14}, {0x94, 210, 15, 8, 14}, {'1', 0, 33, 3, 13},
    {'2', 5, 33, 9, 13},   {'3', 14, 33, 9, 13},  {'4', 24, 33, 10, 13},  {'5', 35, 33, 8, 13},   {'6', 45, 33, 9, 13},
    {'7', 54, 33, 8, 13},  {'8', 63, 33, 9, 13},  {'9', 73, 33, 9, 13},   {'0', 82, 33, 9, 13},   {'!', 93, 33, 3, 13},
    {'?', 97, 33, 8, 13},  {'-', 107, 34, 7, 14}, {'.', 114, 33, 5, 13},  {',', 119, 33, 2, 13},  {':', 160, 33, 2, 13},
};

const Cell& cellOf(unsigned char code) {
    for (const Cell& c : kCells) {
        if (c.code == code) return c;
    }
    throw std::invalid_argument("no cell");
}

std::string describe(unsigned char code) {
    if (code == 0x84) return "a with dots";
    if (code == 0x94) return "o with dots";
    return std::string(1, static_cast<char>(code));
}

class FontPicture : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_support::writeGameAssets();
        lataafontti();
    }

    static bool ink(int x, int y) { return font[y * kScreenWidth + x] != 0; }
    // Ink of a glyph by row of its cell, which is the row below the pen.
    static bool inkInRow(const Cell& c, int row) {
        for (int x = c.sx; x < c.sx + c.w; ++x) {
            if (ink(x, c.sy + row)) return true;
        }
        return false;
    }
    static int topRow(const Cell& c) {
        for (int row = 0; row < c.h; ++row) {
            if (inkInRow(c, row)) return row;
        }
        return -1;
    }
    static int bottomRow(const Cell& c) {
        for (int row = c.h - 1; row >= 0; --row) {
            if (inkInRow(c, row)) return row;
        }
        return -1;
    }
};

TEST_F(FontPicture, EveryInkPixelBelongsToExactlyOneGlyph) {
    // Ink outside every cell is never drawn; ink in two cells would be drawn
    // as part of both glyphs (some cells touch or share columns).
    int stray = 0, shared = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (!ink(x, y)) continue;
            int cells = 0;
            for (const Cell& c : kCells) {
                cells += x >= c.sx && x < c.sx + c.w && y >= c.sy && y < c.sy + c.h;
            }
            if (cells == 0) ++stray;
            if (cells > 1) {
                ++shared;
                ADD_FAILURE() << "ink at " << x << ", " << y << " lies in " << cells << " cells";
            }
        }
    }
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(shared, 0);
}

TEST_F(FontPicture, GlyphsStandOnOneBaselineAndDescendersHangBelowIt) {
    // Rows under the pen: capitals, digits and ascenders from row 2, small
    // letters from row 5; all stand on row 12, descenders reach row 15.
    const struct {
        const char* glyphs;
        int top, bottom;
    } lines[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, 12},
        {"0123456789!?", 2, 12},
        {"bdfhkli\x84\x94", 2, 12},
        {"acemnorsuvwxz", 5, 12},
        {"t", 3, 12},
        {"gpqy", 5, 15},
        {"j", 2, 15},
        {":", 5, 12},
    };
    for (const auto& line : lines) {
        for (const char* g = line.glyphs; *g != 0; ++g) {
            const Cell& c = cellOf(static_cast<unsigned char>(*g));
            SCOPED_TRACE(describe(c.code));
            EXPECT_EQ(topRow(c), line.top);
            EXPECT_EQ(bottomRow(c), line.bottom);
        }
    }
}

TEST_F(FontPicture, TheDotsOfTheTwoLettersStandApartAboveThem) {
    for (const unsigned char code : {0x84, 0x94}) {
        const Cell& c = cellOf(code);
        SCOPED_TRACE(describe(code));
        EXPECT_TRUE(inkInRow(c, 2));
        EXPECT_FALSE(inkInRow(c, 4));
        // Two dots: ink, air, ink along their row.
        int runs = 0;
        for (int x = c.sx; x < c.sx + c.w; ++x) runs += ink(x, c.sy + 2) && !ink(x - 1, c.sy + 2);
        EXPECT_EQ(runs, 2);
    }
}

TEST_F(FontPicture, WhatFAndJDrawBeyondTheirPlaceStaysClearOfTheirNeighbours) {
    // "f" advances 3, so the next glyph starts at its column 4: only the top
    // of its hook may reach over there, above the small letters.
    const Cell& f = cellOf('f');
    for (int row = 5; row < f.h; ++row) {
        for (int x = f.sx + 4; x < f.sx + f.w; ++x) EXPECT_FALSE(ink(x, f.sy + row)) << "f row " << row;
    }
    // "j" is drawn 2 left of the pen, under the glyph before it: only its
    // tail, below the baseline, may lie there.
    const Cell& j = cellOf('j');
    for (int row = 0; row <= 12; ++row) {
        for (int x = j.sx; x < j.sx + 2; ++x) EXPECT_FALSE(ink(x, j.sy + row)) << "j row " << row;
    }
}

TEST_F(FontPicture, TheGameSetsAWordWithAirBetweenItsLetters) {
    std::fill(std::begin(dblbuf), std::end(dblbuf), 0);
    text("Enn\x84tykset", 10, 6, 7);
    // Each glyph ends in a column of ink and the next begins one column of
    // air later, so every gap between letters is exactly one column wide.
    std::vector<bool> inked(kScreenWidth, false);
    for (int y = 6; y < 6 + 17; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) inked[x] = inked[x] || dblbuf[y * kScreenWidth + x] == 7;
    }
    int letters = 0;
    for (int x = 1; x < kScreenWidth; ++x) letters += inked[x] && !inked[x - 1];
    EXPECT_EQ(letters, 10);
    EXPECT_TRUE(inked[10]);
}

}  // namespace
