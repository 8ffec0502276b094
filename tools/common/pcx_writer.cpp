// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "common/pcx_writer.h"

#include <fstream>

namespace pcx {
namespace {

void put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<std::uint8_t> encode(int width, int height, const std::uint8_t* pixels, const std::uint8_t* palette) {
    // Lines of exactly the picture's width, as the game reads them (all its
    // pictures are 320 wide, which the format's even line length allows).
    const int bytesPerLine = width;
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;  // maker
    out[1] = 5;   // version 3.0 with a 256-colour palette
    out[2] = 1;   // run-length coding
    out[3] = 8;   // bits per pixel
    put16(out, 8, width - 1);
    put16(out, 10, height - 1);
    put16(out, 12, 72);
    put16(out, 14, 72);
    out[65] = 1;  // planes
    put16(out, 66, bytesPerLine);
    put16(out, 68, 1);  // colour palette
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = pixels + static_cast<std::size_t>(row) * width;
        int x = 0;
        while (x < bytesPerLine) {
            const std::uint8_t value = line[x];
            int run = 1;
            while (x + run < bytesPerLine && run < 63 && line[x + run] == value) {
                ++run;
            }
            if (run > 1 || value >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
            out.push_back(value);
            x += run;
        }
    }
    out.push_back(12);
    out.insert(out.end(), palette, palette + 768);
    return out;
}

bool write(const std::string& path, int width, int height, const std::uint8_t* pixels, const std::uint8_t* palette) {
    const std::vector<std::uint8_t> bytes = encode(width, height, pixels, palette);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace pcx
