// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Writes 256-colour PCX pictures: one plane of 8-bit pixels, run-length
// coded, the palette appended after the marker byte 12.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcx {

// pixels: width x height indices row after row; palette: 768 bytes of
// 8-bit red, green, blue.
std::vector<std::uint8_t> encode(int width, int height, const std::uint8_t* pixels, const std::uint8_t* palette);
bool write(const std::string& path, int width, int height, const std::uint8_t* pixels, const std::uint8_t* palette);

}  // namespace pcx
