// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What a key of the page gives the game: the codes the window gives for the
// same key, from the one key table. The page names its keys as the browser
// does (KeyboardEvent.key): a printable key by the character it types in the
// player's layout, the others by name.
#pragma once

#include <string_view>

#include "platform/common/console.h"
#include "platform/keycodes.h"

namespace web {

// Nothing for a key the game has no use for, for a character code page 437
// lacks, and for a name that is neither a key of the table nor one character
// of well-formed UTF-8.
inline platform::key::KeyCodes pageKeyCodes(std::string_view key) {
    namespace k = platform::key;
    // The page's names where the table's differ.
    struct Renamed {
        std::string_view page;
        std::string_view table;
    };
    constexpr Renamed kRenamed[] = {
        {"Escape", "Esc"},       {"ArrowUp", "Up"},  {"ArrowDown", "Down"}, {"ArrowLeft", "Left"},
        {"ArrowRight", "Right"}, {"PageUp", "PgUp"}, {"PageDown", "PgDn"},
    };
    std::string_view name = key;
    for (const Renamed& renamed : kRenamed) {
        if (renamed.page == key) name = renamed.table;
    }
    // A one-letter name is a character, never Ctrl or Alt with it.
    if (name.size() > 1) {
        if (name.find('+') != std::string_view::npos) return k::none();
        if (const auto codes = k::keyNamed(name)) return *codes;
    }
    if (key.empty()) return k::none();
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || key.size() != length) return k::none();
    char32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(key[i]);
        if ((next & 0xC0) != 0x80) return k::none();
        codepoint = (codepoint << 6) | (next & 0x3F);
    }
    if (codepoint < 0x20 || codepoint == 0x7F) return k::none();
    const std::uint8_t code = platform::unicodeToCp437(codepoint);
    return code != 0 ? k::character(code) : k::none();
}

}  // namespace web
