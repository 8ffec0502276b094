// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/common/png.h"
#include "platform/sdl/picture.h"

namespace sdl {

// Tries up to 99 names made from the local time and the attempt number and writes the picture as a
// PNG under the first one not taken. Only a taken name leads to another attempt; success or a
// different error, which is reported with its reason, ends the search.
void saveScreenshot(const platform::machine::Picture& picture, const std::tm& local) {
    constexpr int kAttempts = 99;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const std::string name = screenshotName(local, attempt);
        const int error = platform::writeNewPng(name, picture.width, picture.height, picture.rgb.data());
        if (error == EEXIST) continue;
        if (error != 0) std::fprintf(stderr, "dodiruda: %s was not saved: %s\n", name.c_str(), std::strerror(error));
        return;
    }
    std::fprintf(stderr, "dodiruda: no screenshot was saved: %s to %s are all taken\n",
                 screenshotName(local, 1).c_str(), screenshotName(local, kAttempts).c_str());
}

}  // namespace sdl
