// Drawing the text console as a VGA text screen shows it: 8 x 16 glyphs of
// code page 437, 16 colours, blinking.
#pragma once

#include <cstdint>

#include "platform/common/console.h"

namespace platform {

constexpr int kConsolePixelWidth = TextConsole::kColumns * 8;
constexpr int kConsolePixelHeight = TextConsole::kRows * 16;

// The 16 text colours as red, green, blue (0-255).
extern const std::uint8_t kTextColours[16][3];

// Writes kConsolePixelWidth x kConsolePixelHeight RGB pixels; blinking
// characters show only while blinkVisible.
void renderConsole(const TextConsole& console, bool blinkVisible, std::uint8_t* rgb);

}  // namespace platform
