// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Drawing the text console as a VGA text screen shows it: 8 x 16 glyphs of
// code page 437, 16 colours, blinking.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/common/console.h"

namespace platform {

constexpr int kConsolePixelWidth = TextConsole::kColumns * 8;
constexpr int kConsolePixelHeight = TextConsole::kRows * 16;

// The 16 text colours as red, green, blue (0-255).
extern const std::uint8_t kTextColours[16][3];

// The VGA-style console font: 16 rows of 8 pixels for each code page 437
// character.
class ConsoleFont {
public:
    static constexpr int kGlyphHeight = 16;

    // From a PSF1 font file's bytes (8 x 16 glyphs; with a Unicode table the
    // glyphs are found by the characters' code points). With no bytes or a
    // font of another kind it is not loaded, and characters show as bars.
    explicit ConsoleFont(const std::vector<std::uint8_t>& psf = {});

    bool loaded() const { return loaded_; }
    // Row y (0-15) of the character's glyph, the leftmost pixel in bit 7.
    std::uint8_t row(std::uint8_t character, int y) const;

private:
    bool loaded_ = false;
    std::array<std::array<std::uint8_t, kGlyphHeight>, 256> glyphs_{};
};

// The console font of the system's console fonts package, gzip'd as Debian
// ships it, as a PSF1 file's bytes; empty when there is none. For backends
// on a computer with the package; the page has its font unpacked at build time.
std::vector<std::uint8_t> systemConsoleFont();

// Writes kConsolePixelWidth x kConsolePixelHeight RGB pixels; blinking
// characters show only while blinkVisible.
void renderConsole(const TextConsole& console, const ConsoleFont& font, bool blinkVisible, std::uint8_t* rgb);

}  // namespace platform
