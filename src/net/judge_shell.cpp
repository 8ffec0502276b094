// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/judge_shell.h"

#include <cstdint>

namespace net {
namespace {

// Walks a sent PCX file from its header through its run-length data to the palette at its end, and
// gives the first mismatch as a sentence, or nothing. The length is checked first, since the byte
// readers index without bounds checks of their own.
constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kPaletteBytes = 768;
constexpr std::size_t kPixels = 320 * 200;

unsigned byteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }
// PCX words are little-endian: bytes 63 and 1 give 63 + 256 = 319.
unsigned wordAt(std::string_view bytes, std::size_t at) { return byteAt(bytes, at) + 256 * byteAt(bytes, at + 1); }

}  // namespace

std::optional<std::string> shellFault(std::string_view pcx) {
    if (pcx.size() < kHeaderBytes + 1 + kPaletteBytes) return "The file is too short for a PCX picture with a palette.";
    if (byteAt(pcx, 0) != 10) return "The file is not a PCX picture.";
    if (byteAt(pcx, 3) != 8) return "The picture does not have 8 bits a pixel.";
    if (byteAt(pcx, 65) != 1) return "The picture does not have one colour plane.";
    // The game's reader takes the size from the far corner alone.
    if (wordAt(pcx, 4) != 0 || wordAt(pcx, 6) != 0 || wordAt(pcx, 8) != 319 || wordAt(pcx, 10) != 199) {
        return "The picture is not 320 x 200.";
    }
    const std::size_t marker = pcx.size() - kPaletteBytes - 1;
    if (byteAt(pcx, marker) != 12) return "The picture has no 256-colour palette after its marker 12.";
    std::size_t pixels = 0;
    for (std::size_t at = kHeaderBytes; at < marker; ++at) {
        const unsigned b = byteAt(pcx, at);
        // With both top bits set the byte is a run: 0xC5 adds 5 pixels and its value byte follows.
        // Stepping at here keeps that value from being read as a code of its own.
        if (b >= 0xC0) {
            if (++at == marker) return "The picture's last run has no value.";
            pixels += b - 0xC0;
        } else {
            ++pixels;
        }
        if (pixels > kPixels) return "The picture's pixels run past 64,000.";
    }
    if (pixels != kPixels) return "The picture has fewer than 64,000 pixels.";
    return std::nullopt;
}

}  // namespace net
