// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/icon.h"

#include <array>
#include <string_view>

namespace sdl {
namespace {

// k outline, h highlight, g body, r earpiece, s display, w worm and food,
// b keys; dots are transparent.
constexpr std::array<std::string_view, kIconSize> kDrawing = {
    "................................", ".........kkkkkkkkkkkkkk.........", "........khhhhhhhhhhhhhhk........",
    ".......khgggggggggggggggk.......", ".......khggggrrrrrrgggggk.......", ".......khgggggggggggggggk.......",
    ".......khkkkkkkkkkkkkkkgk.......", ".......khksssssssssssskgk.......", ".......khksssssssssssskgk.......",
    ".......khksssssssssswskgk.......", ".......khksssssssssssskgk.......", ".......khkssssswwwwssskgk.......",
    ".......khkssssswsssssskgk.......", ".......khkssssswsssssskgk.......", ".......khkswwwwwsssssskgk.......",
    ".......khksssssssssssskgk.......", ".......khksssssssssssskgk.......", ".......khkkkkkkkkkkkkkkgk.......",
    ".......khgggggggggggggggk.......", ".......khggggbbbbbbgggggk.......", ".......khggggbbbbbbgggggk.......",
    ".......khgggggggggggggggk.......", ".......khbbbbgbbbbgbbbbgk.......", ".......khgggggggggggggggk.......",
    ".......khbbbbgbbbbgbbbbgk.......", ".......khgggggggggggggggk.......", ".......khbbbbgbbbbgbbbbgk.......",
    ".......khgggggggggggggggk.......", ".......khbbbbgbbbbgbbbbgk.......", "........khgggggggggggggk........",
    ".........kkkkkkkkkkkkkk.........", "................................",
};

// Checks each row's length at compile time. A row missing from the end of the drawing is caught as
// well, since the array would fill its place with an empty view of length 0.
constexpr bool everyRowFull() {
    for (std::string_view row : kDrawing) {
        if (row.size() != kIconSize) return false;
    }
    return true;
}
// createWindow hands SDL the pixels with a fixed size of 32 x 32, so a short row would shift all
// that follow and let SDL read past the end.
static_assert(everyRowFull());

// Colours are 0xAARRGGBB: the named letters have alpha FF and are opaque.
constexpr std::uint32_t colour(char c) {
    switch (c) {
        case 'k': return 0xFF1C1E26;
        case 'h': return 0xFF7A84A0;
        case 'g': return 0xFF4A5266;
        case 'r': return 0xFF2A2E3A;
        case 's': return 0xFF9BBC3C;
        case 'w': return 0xFF24381C;
        case 'b': return 0xFFC8CCD8;
        // Takes the dots, but also any letter without a case, so a new letter in the drawing stays
        // transparent until it gets a colour here.
        default: return 0x00000000;
    }
}

}  // namespace

// Builds a new vector on each call, which the caller owns. Walking the rows from top to bottom and
// each from left to right puts the pixel at x, y at index y * 32 + x.
std::vector<std::uint32_t> iconPixels() {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(kIconSize * kIconSize);
    for (std::string_view row : kDrawing) {
        for (char c : row) pixels.push_back(colour(c));
    }
    return pixels;
}

}  // namespace sdl
