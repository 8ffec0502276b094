// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What every shell shares: the five palette entries the game draws its
// interface with, the display that holds the play field, and the parts a
// phone is built of.
#pragma once

#include <string_view>

#include "canvas.h"

namespace art {

// The palette indices of the game's default colour scheme (used whenever a
// shell has no scheme file) and the display's own colour. No drawing of a
// shell uses them for anything else.
constexpr int kWorm = 1;
constexpr int kPanel = 10;
constexpr int kText = 20;
constexpr int kPassive = 30;
constexpr int kCursor = 40;
constexpr int kField = 2;

struct Scheme {
    Rgb worm, panel, text, passive, cursor, field;
};
void applyScheme(Canvas& c, const Scheme& s);

// The yellow-green display of the classic phone; the title picture gives
// the game's menus the same colours when it is chosen as a shell.
constexpr Scheme kGreenDisplay{{28, 42, 24},  {176, 198, 116}, {24, 38, 20},
                               {96, 120, 56}, {238, 246, 200}, {150, 176, 88}};

// The display: the flat field of 160 x 88 from 79, 55 and around it, on the
// display's edge, the frame that the game draws at x 78 and 239, y 54 and 143.
void drawDisplay(Canvas& c);

// Noise that is the same on every run: 0-1 per pixel, and smooth 0-1 with
// features of about one unit.
double hashNoise(int x, int y, int seed);
double smoothNoise(double x, double y, int seed);

// The ring of pixels just outside the shape.
void outlineRoundRect(Canvas& c, const RoundRect& r, int index);

// A raised key: rim lit from the upper left, a dark outline, and the label
// in the tiny alphabet in its middle.
void drawKey(Canvas& c, const RoundRect& r, const Ramp& ramp, double rim, int outline, std::string_view label,
             int labelIndex);

// A slot cut into the surface: dark inside, its lower lip catching the light.
void drawSlot(Canvas& c, const RoundRect& r, int dark, int lip);

}  // namespace art
