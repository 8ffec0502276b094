// What a key of the page gives the game: the codes the window gives for the
// same key, a character in code page 437 or an extended key as 0 and its
// scan code. The page names its keys as the browser does (KeyboardEvent.key):
// a printable key by the character it types in the player's layout, the
// others by name.
#pragma once

#include <string_view>

#include "platform/common/console.h"

namespace web {

struct KeyCodes {
    int count = 0;
    int codes[2] = {};
    friend constexpr bool operator==(const KeyCodes&, const KeyCodes&) = default;
};

constexpr KeyCodes character(int code) { return {1, {code, 0}}; }
constexpr KeyCodes extended(int scanCode) { return {2, {0, scanCode}}; }

// Nothing for a key the game has no use for, for a character code page 437
// lacks, and for a name that is not one character of well-formed UTF-8.
inline KeyCodes pageKeyCodes(std::string_view key) {
    struct Named {
        std::string_view name;
        KeyCodes codes;
    };
    static constexpr Named kNamed[] = {
        {"Enter", character(13)},     {"Escape", character(27)},    {"Backspace", character(8)},
        {"Tab", character(9)},        {"ArrowUp", extended(72)},    {"ArrowDown", extended(80)},
        {"ArrowLeft", extended(75)},  {"ArrowRight", extended(77)}, {"PageUp", extended(73)},
        {"PageDown", extended(81)},   {"F1", extended(59)},         {"F12", extended(134)},
    };
    for (const Named& named : kNamed) {
        if (named.name == key) return named.codes;
    }
    if (key.empty()) return {};
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || key.size() != length) return {};
    char32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(key[i]);
        if ((next & 0xC0) != 0x80) return {};
        codepoint = (codepoint << 6) | (next & 0x3F);
    }
    if (codepoint < 0x20 || codepoint == 0x7F) return {};
    const std::uint8_t code = platform::unicodeToCp437(codepoint);
    return code != 0 ? character(code) : KeyCodes{};
}

}  // namespace web
