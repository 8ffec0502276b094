// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A small PNG writer for screenshots and replay snaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// rgb: width x height pixels of red, green, blue, row after row.
std::vector<std::uint8_t> encodePng(int width, int height, const std::uint8_t* rgb);
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgb);
// Writes the picture as a new file at path, never replacing one there.
// Returns 0, or the error (an errno value, EEXIST where the name is taken);
// a file that could not be written whole is removed again.
int writeNewPng(const std::string& path, int width, int height, const std::uint8_t* rgb);

}  // namespace platform
