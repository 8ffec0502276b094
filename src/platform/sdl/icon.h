// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game's icon, a phone with the worm on its display, drawn as pixel art.
#pragma once

#include <cstdint>
#include <vector>

namespace sdl {

constexpr int kIconSize = 32;

// kIconSize x kIconSize pixels as 0xAARRGGBB, row after row; the
// background is transparent.
std::vector<std::uint32_t> iconPixels();

}  // namespace sdl
