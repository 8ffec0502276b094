// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Putting files into a player's game folder without ever replacing one of
// the player's own unless asked to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace art {

// True when the folder holds an entry of that name, letter case ignored: the
// game finds its pictures whatever their case, so a player's HARMAA.PCX is
// the same shell as harmaa.pcx.
bool nameTaken(const std::filesystem::path& dir, std::string_view name);

// Writes the bytes to a temporary file beside path and renames it into
// place, so that a full disk or a crash never leaves half a file. Gives the
// cause of a failure, or no error.
std::error_code writeWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

enum class Outcome { kWritten, kKept, kFailed };

// Writes dir/name unless an entry of that name is there and replace is false;
// a failure leaves its cause in error.
Outcome putFile(const std::filesystem::path& dir, std::string_view name, const std::vector<std::uint8_t>& bytes,
                bool replace, std::error_code& error);

}  // namespace art
