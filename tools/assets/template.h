// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The template for players who draw their own shells: a 320 x 200 picture
// with the display, the frame and the places of the game's panels marked.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

namespace art {

Canvas drawTemplate();
// The picture as red, green, blue bytes, row after row.
std::vector<std::uint8_t> toRgb(const Canvas& c);

}  // namespace art
