// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Drawing the text console as a VGA text screen shows it: 8 x 16 glyphs of
// code page 437, 16 colours, blinking.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/console.h"

namespace platform {

constexpr int kConsolePixelWidth = TextConsole::kColumns * 8;
constexpr int kConsolePixelHeight = TextConsole::kRows * 16;

// The 16 text colours as red, green, blue (0-255).
extern const std::uint8_t kTextColours[16][3];

// The console font as a PSF1 file's bytes, from where the backend keeps it;
// empty when there is none.
std::vector<std::uint8_t> consoleFontPsf();

// Writes kConsolePixelWidth x kConsolePixelHeight RGB pixels; blinking
// characters show only while blinkVisible.
void renderConsole(const TextConsole& console, bool blinkVisible, std::uint8_t* rgb);

}  // namespace platform
