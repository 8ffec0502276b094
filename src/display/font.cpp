// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "display/font.h"

#include "display/pcx.h"
#include "display/screen.h"

namespace {

// Draws text by using cells of the font picture as stencils. A string goes character by character
// through the table lookup, which finds the cell and passes it to the pixel copy, and the advance
// that comes back moves the pen. The picture must be loaded first, since an all-zero font buffer
// draws nothing.
struct Glyph {
    unsigned char code;
    // Left column and top row of the cell in the font picture, then its size in pixels; the width
    // is normally the advance too.
    int sx, sy, w, h;
};

// The glyph cells of the font picture: capitals on row 0, small letters on
// row 15, digits and punctuation on row 33.
constexpr Glyph kGlyphs[] = {
    {'A', 0, 0, 9, 14},    {'B', 10, 0, 8, 14},    {'C', 19, 0, 9, 14},    {'D', 29, 0, 8, 14},   {'E', 39, 0, 7, 14},
    {'F', 48, 0, 7, 14},   {'G', 56, 0, 9, 14},    {'H', 66, 0, 8, 14},    {'I', 76, 0, 2, 14},   {'J', 80, 0, 5, 14},
    {'K', 87, 0, 8, 14},   {'L', 97, 0, 6, 14},    {'M', 104, 0, 11, 14},  {'N', 117, 0, 8, 14},  {'O', 126, 0, 10, 14},
    {'P', 138, 0, 8, 14},  {'Q', 146, 0, 9, 14},   {'R', 157, 0, 8, 14},   {'S', 167, 0, 9, 14},  {'T', 177, 0, 6, 14},
    {'U', 184, 0, 7, 14},  {'V', 207, 0, 8, 14},   {'W', 193, 0, 14, 14},  {'X', 216, 0, 10, 14}, {'Y', 225, 0, 9, 14},
    {'Z', 234, 0, 8, 14},

    {'a', 0, 15, 6, 14},   {'b', 9, 15, 7, 14},    {'c', 17, 15, 7, 14},   {'d', 25, 15, 7, 14},  {'e', 33, 15, 7, 14},
    {'f', 41, 15, 6, 14},  {'g', 47, 15, 8, 16},   {'h', 57, 15, 7, 14},   {'i', 64, 15, 2, 14},  {'j', 66, 15, 5, 17},
    {'k', 74, 15, 7, 14},  {'l', 82, 15, 2, 14},   {'m', 85, 15, 10, 14},  {'n', 97, 15, 7, 14},  {'o', 104, 15, 8, 14},
    {'p', 113, 15, 7, 16}, {'q', 121, 15, 7, 16},  {'r', 130, 15, 4, 14},  {'s', 135, 15, 6, 14}, {'t', 141, 15, 5, 14},
    {'u', 147, 15, 7, 14}, {'v', 164, 15, 8, 14},  {'w', 154, 15, 10, 14}, {'x', 172, 15, 8, 14}, {'y', 180, 15, 7, 17},
    {'z', 188, 15, 6, 14}, {0x84, 202, 15, 7, 14}, {0x94, 210, 15, 8, 14},

    {'1', 0, 33, 3, 13},   {'2', 5, 33, 9, 13},    {'3', 14, 33, 9, 13},   {'4', 24, 33, 10, 13}, {'5', 35, 33, 8, 13},
    {'6', 45, 33, 9, 13},  {'7', 54, 33, 8, 13},   {'8', 63, 33, 9, 13},   {'9', 73, 33, 9, 13},  {'0', 82, 33, 9, 13},
    {'!', 93, 33, 3, 13},  {'?', 97, 33, 8, 13},   {'-', 107, 34, 7, 14},  {'.', 114, 33, 5, 13}, {',', 119, 33, 2, 13},
    {':', 160, 33, 2, 13},
};

}  // namespace

void lataafontti() { loadpcx("FONT3.PCX", font); }

// Clips against the target only, so the source cell must lie inside the font picture. The full w
// is returned even when pixels are cut off, which keeps the pen right for text that starts off
// screen.
int piirra(int x, int y, int colour, int sx, int sy, int w, int h) {
    for (int r = 0; r < h; ++r) {
        const int targetRow = y + r;
        if (targetRow < 0 || targetRow >= kScreenHeight) continue;
        for (int c = 0; c < w; ++c) {
            const int targetColumn = x + c;
            if (targetColumn < 0 || targetColumn >= kScreenWidth) continue;
            // Any nonzero font pixel is ink and its own value is ignored; zero leaves the
            // background as it was.
            if (font[(sy + r) * kScreenWidth + sx + c] != 0) {
                dblbuf[targetRow * kScreenWidth + targetColumn] = static_cast<std::uint8_t>(colour);
            }
        }
    }
    return w;
}

int kirjoita(char c, int x, int y, int colour) {
    // Where char is signed, 0x84 would be negative and never match the table.
    const auto code = static_cast<unsigned char>(c);
    if (code == ' ') return 7;
    for (const Glyph& g : kGlyphs) {
        if (g.code != code) continue;
        // The j starts 2 pixels left of the pen but still advances by its full width, 5.
        if (code == 'j') {
            piirra(x - 2, y, colour, g.sx, g.sy, g.w, g.h);
            return g.w;
        }
        const int drawn = piirra(x, y, colour, g.sx, g.sy, g.w, g.h);
        // The f cell is 6 wide but advances 3, so the next letter overlaps it; zero pixels being
        // transparent, neither erases the other.
        return code == 'f' ? 3 : drawn;
    }
    // A character without a cell draws nothing, and text() then moves on by its gap alone.
    return 0;
}

void text(std::string_view s, int x, int y, int colour) {
    int pen = x;
    for (int i = 0; i < kTextLength; ++i) {
        const char c = i < static_cast<int>(s.size()) ? s[i] : ' ';
        // One pixel separates characters: an A, 9 wide, moves the pen 10, and a space moves it 8.
        pen += kirjoita(c, pen, y, colour) + 1;
    }
}
