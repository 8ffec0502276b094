// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The phone shells the game ships: each a 320 x 200 picture whose display
// holds the play field, drawn in code.
#pragma once

#include <span>

#include "canvas.h"

namespace art {

struct Shell {
    const char* file;  // an 8.3 name, as the game lists its shells
    Canvas (*draw)();
};

// The classic grey phone, which a new player starts with, comes first.
std::span<const Shell> shells();

Canvas drawHarmaa();  // classic grey, green display
Canvas drawYosini();  // black and chrome, blue-white display
Canvas drawLelu();    // a red toy phone with candy keys
Canvas drawOhut();    // slim, brushed aluminium and black glass

}  // namespace art
