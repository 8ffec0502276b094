// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A 3 x 5 pixel alphabet for the labels on phone keys and the notes of the
// shell template; too small for the game, which has its own font.
#pragma once

#include <string_view>

#include "canvas.h"

namespace art {

// Draws upper-case letters, digits and a few signs at x, y, 4 pixels apart;
// lower-case letters are drawn as capitals, other characters as a gap.
void drawTiny(Canvas& c, std::string_view s, int x, int y, int index);
int tinyWidth(std::string_view s);

}  // namespace art
