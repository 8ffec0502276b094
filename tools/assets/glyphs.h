// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game's font as the team draws it: glyph cells drawn as rows of '#' ink
// and '.' air in assets/font.txt, built into the tool.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"

namespace art {

struct Glyph {
    unsigned char code = 0;  // code page 437
    int sx = 0, sy = 0;      // the cell's top left corner in the font picture
    int width = 0, height = 0;
    int advance = 0;  // how far the pen moves, before the one-pixel gap
    int shift = 0;    // where the cell is drawn, right of the pen
    std::vector<std::string> rows;

    bool ink(int column, int row) const { return rows[row][column] == '#'; }
};

struct Font {
    std::vector<Glyph> glyphs;
    const Glyph* find(unsigned char code) const;
};

// The drawings of assets/font.txt as built into the tool.
std::string_view fontSource();

// Reads glyph drawings; a malformed one gives nothing and error names its line.
std::optional<Font> parseFont(std::string_view source, std::string& error);

// FONT3.PCX: every glyph in its cell, ink in index 15 on 0.
Canvas drawFontPicture(const Font& font);

// A picture of text as the game sets it (each glyph's advance plus one pixel,
// a space 7), one byte per pixel, 1 for ink.
struct TextMask {
    int width = 0, height = 0;
    int pen = 0;  // the pen's first column: a leading "j" reaches left of it
    std::vector<unsigned char> ink;
    bool at(int x, int y) const;
};
TextMask setText(const Font& font, std::string_view cp437);

// Draws text with its pen starting at x, y.
void drawText(Canvas& c, const Font& font, std::string_view cp437, int x, int y, int index);

}  // namespace art
