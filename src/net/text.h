// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The small conversions the server's answers need: names from the game's
// code page 437 bytes to UTF-8, hex, times, HTML escaping. (SHA-256 is the
// game's own, scores/sha256.h, which names a replay's game.)
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// The name as the list shows it: its padding (trailing blanks and zero
// bytes) trimmed, every byte as the code page 437 character it draws, bytes
// below 32 as the code page's symbols.
std::string displayName(std::string_view cp437);
std::string hex(std::string_view bytes);
// ISO 8601 in UTC, to the microsecond so that sends of one second keep their order.
std::string isoTime(std::chrono::system_clock::time_point when);
std::string htmlEscape(std::string_view text);
// The ASCII letters made small; other bytes as they are.
std::string lowered(std::string text);
// A count or an ID as a client writes it: digits only, at most 18 of them.
std::optional<long long> wholeNumber(std::string_view text);

}  // namespace net
