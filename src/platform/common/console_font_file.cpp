// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The console font of the system's console fonts package, gzip'd as the
// package ships it.
#include <zlib.h>

#include "platform/common/console_render.h"

namespace platform {

std::vector<std::uint8_t> systemConsoleFont() {
    const char* candidates[] = {
        "/usr/share/consolefonts/default8x16.psf.gz",
        "/usr/share/consolefonts/Lat15-VGA16.psf.gz",
        "/usr/share/kbd/consolefonts/default8x16.psf.gz",
    };
    for (const char* path : candidates) {
        gzFile file = gzopen(path, "rb");
        if (file == nullptr) continue;
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[4096];
        int got = 0;
        while ((got = gzread(file, chunk, sizeof chunk)) > 0 && bytes.size() < (1u << 20)) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        gzclose(file);
        // A font of another kind leaves the next candidate its turn.
        if (bytes.size() > 2 && bytes[0] == 0x36 && bytes[1] == 0x04) return bytes;
    }
    return {};
}

}  // namespace platform
