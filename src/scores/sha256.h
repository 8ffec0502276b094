// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// SHA-256, for naming a replay's game by its content.
#pragma once

#include <string>
#include <string_view>

// The digest of bytes as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);
