// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The bitmap font: glyph cells of the font picture FONT3.PCX, drawn in one
// flat colour. A text is always drawn as 40 characters.
#pragma once

#include <string_view>

constexpr int kTextLength = 40;

void lataafontti();
// Draws 40 characters of code page 437 with the pen starting at x, y into
// dblbuf. Characters past the end of s count as spaces, so a short text is
// drawn as if padded with spaces to 40.
void text(std::string_view s, int x, int y, int colour);
// Draws one character and returns its advance.
int kirjoita(char c, int x, int y, int colour);
// Draws the glyph cell sx, sy, w x h of font at x, y; returns w.
int piirra(int x, int y, int colour, int sx, int sy, int w, int h);
