// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The console font in the page: unpacked at build time from the system's
// console fonts package and put beside the pictures.
#include <cstdio>
#include <memory>

#include "platform/web/backend.h"

namespace web {

std::vector<std::uint8_t> pageConsoleFont() {
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen("/font/console.psf", "rb"));
    std::vector<std::uint8_t> bytes;
    if (!file) return bytes;
    std::uint8_t chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0 && bytes.size() < (1u << 20)) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

}  // namespace web
