// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/common/console_render.h"

#include <array>
#include <cstring>
#include <vector>

namespace platform {

// Indexed by an attribute's colour bits: 1 adds blue, 2 green, 4 red and 8 brightness. Entry 6
// breaks the pattern with half the green, which makes it brown.
const std::uint8_t kTextColours[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// Each early return leaves loaded_ false and the glyphs blank, so a half-read font is never used.
ConsoleFont::ConsoleFont(const std::vector<std::uint8_t>& psf) {
    if (psf.size() < 4 || psf[0] != 0x36 || psf[1] != 0x04 || psf[3] != kGlyphHeight) return;
    const int mode = psf[2];
    const std::size_t count = (mode & 1) ? 512 : 256;
    const std::size_t glyphBytes = count * kGlyphHeight;
    // The four header bytes plus 256 glyphs of 16 bytes need 4100 bytes; a font of 512 glyphs
    // needs 8196.
    if (psf.size() < 4 + glyphBytes) return;
    const std::uint8_t* glyphs = psf.data() + 4;
    std::vector<int> glyphOf(256, -1);
    if (mode & 2) {
        // The Unicode table follows the glyphs: for each glyph in turn, a list of 16-bit values,
        // low byte first, ended by 0xFFFF. A table that breaks off early just ends the search.
        std::size_t at = 4 + glyphBytes;
        for (std::size_t glyph = 0; glyph < count && at + 1 < psf.size(); ++glyph) {
            while (at + 1 < psf.size()) {
                const unsigned value = psf[at] | (psf[at + 1] << 8);
                at += 2;
                if (value == 0xFFFF) break;
                if (value == 0xFFFE) continue;
                for (int code = 0; code < 256; ++code) {
                    // The first glyph that lists a character keeps it. One glyph may serve several
                    // characters.
                    if (glyphOf[code] < 0 && cp437ToUnicode(static_cast<std::uint8_t>(code)) == value) {
                        glyphOf[code] = static_cast<int>(glyph);
                    }
                }
            }
        }
    }
    for (int code = 0; code < 256; ++code) {
        // Without a table, glyph n is character n. With one, a character it does not list stays
        // blank rather than borrowing whatever glyph has its number.
        const int glyph = glyphOf[code] >= 0 ? glyphOf[code] : ((mode & 2) ? -1 : code);
        if (glyph >= 0) std::memcpy(glyphs_[code].data(), glyphs + glyph * kGlyphHeight, kGlyphHeight);
    }
    loaded_ = true;
}

std::uint8_t ConsoleFont::row(std::uint8_t character, int y) const { return glyphs_[character][y]; }

// The caller provides the buffer: 640 x 400 pixels of three bytes, 768000 in all, each of them
// overwritten.
void renderConsole(const TextConsole& console, const ConsoleFont& font, bool blinkVisible, std::uint8_t* rgb) {
    constexpr int kGlyphHeight = ConsoleFont::kGlyphHeight;
    for (int row = 0; row < TextConsole::kRows; ++row) {
        for (int column = 0; column < TextConsole::kColumns; ++column) {
            const TextConsole::Cell& cell = console.cell(column, row);
            const std::uint8_t* fg = kTextColours[cell.attribute & 0x0F];
            // Bit 7 is blinking, so only the first eight colours can be backgrounds.
            const std::uint8_t* bg = kTextColours[(cell.attribute >> 4) & 0x07];
            // A hidden character is drawn wholly in its background colour.
            const bool hidden = (cell.attribute & 0x80) && !blinkVisible;
            for (int y = 0; y < kGlyphHeight; ++y) {
                // Without a console font a character shows as a bar, so the
                // page's layout and colours still read.
                const std::uint8_t bits = font.loaded()                                ? font.row(cell.character, y)
                                          : (cell.character > ' ' && y >= 4 && y < 12) ? 0x7E
                                                                                       : 0;
                // Rows of pixels run across the whole screen: row 1, column 1, y 0 starts at (16 *
                // 640 + 8) * 3 = 30744.
                std::uint8_t* out = rgb + ((row * kGlyphHeight + y) * kConsolePixelWidth + column * 8) * 3;
                for (int x = 0; x < 8; ++x) {
                    const bool ink = !hidden && (bits & (0x80 >> x));
                    const std::uint8_t* colour = ink ? fg : bg;
                    out[x * 3] = colour[0];
                    out[x * 3 + 1] = colour[1];
                    out[x * 3 + 2] = colour[2];
                }
            }
        }
    }
}

}  // namespace platform
