// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What makes a file a picture the shell catalogue can use: the game's PCX
// reader takes any bytes and cuts them to fit, so a sent shell is checked
// against the one form it needs before the game reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

// Why the bytes are not a 320 x 200 PCX picture of 8-bit pixels in one plane,
// run-length coded to exactly 64,000 pixels, with its 256-colour palette after
// the marker 12; nothing when they are.
std::optional<std::string> shellFault(std::string_view pcx);

}  // namespace net
