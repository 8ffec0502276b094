// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Writes the game's icon as an SVG file for the desktop: the same pixel art
// the window shows, one rectangle per run of a colour, drawn with crisp
// edges at any size.
#include <cstdio>
#include <fstream>

#include "platform/sdl/icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.svg\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint32_t> pixels = sdl::iconPixels();
    std::ofstream svg(argv[1]);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 " << sdl::kIconSize
        << ' ' << sdl::kIconSize << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < sdl::kIconSize; ++y) {
        int x = 0;
        while (x < sdl::kIconSize) {
            const std::uint32_t colour = pixels[y * sdl::kIconSize + x];
            int end = x + 1;
            while (end < sdl::kIconSize && pixels[y * sdl::kIconSize + end] == colour) ++end;
            if ((colour >> 24) != 0) {
                char fill[8];
                std::snprintf(fill, sizeof fill, "#%06X", colour & 0xFFFFFFu);
                svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x << "\" height=\"1\" fill=\""
                    << fill << "\"/>\n";
            }
            x = end;
        }
    }
    svg << "</svg>\n";
    return svg.good() ? 0 : 1;
}
