// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "netclient/terminal.h"

#include <cstdint>
#include <cstdio>

namespace netclient {
namespace {

// The length of the valid UTF-8 sequence at the start of text and its code
// point; 0 where there is none (a stray byte, an overlong form, a surrogate,
// past U+10FFFF or cut short).
std::size_t decoded(std::string_view text, char32_t& point) {
    // Reads the first byte at once, so text must not be empty; the loop in printable() sees to
    // that. The cast keeps bytes from 0x80 up from turning negative.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only points past
    // U+10FFFF, so they are left out.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, least = 0x80, point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, point = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms show up only here: E0 80 80 has the right shape but gives 0, below the least
    // of 0x800.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

bool steers(char32_t point) {
    return point < 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F) || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    char escaped[16];
    while (!text.empty()) {
        char32_t point = 0;
        const std::size_t length = decoded(text, point);
        if (length == 0 || (length == 1 && steers(point))) {
            std::snprintf(escaped, sizeof escaped, "\\x%02X",
                          static_cast<unsigned>(static_cast<std::uint8_t>(text[0])));
            shown += escaped;
            // Only one byte is dropped, so valid text right after a broken sequence is still
            // decoded and shown.
            text.remove_prefix(1);
            continue;
        }
        if (steers(point)) {
            std::snprintf(escaped, sizeof escaped, "\\u{%04X}", static_cast<unsigned>(point));
            shown += escaped;
        } else {
            shown.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return shown;
}

}  // namespace netclient
