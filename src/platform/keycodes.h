// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The one table of key codes: what each key of a PC keyboard gives a program
// reading the DOS console. A character key gives its code page 437 code; an
// extended key gives 0 and then its scan code. Both kinds share one range,
// so "H" (72) and Up (0, 72) look alike to a reader that drops the 0.
// The backends, the key readers, the screens, the replay runner and the
// tests all take their codes from here.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform::key {

// Characters.
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kSpace = 32;

// The prefix of an extended key.
constexpr int kExtended = 0;

// Scan codes of the extended keys, which follow kExtended.
constexpr int kF1 = 59;
constexpr int kF2 = 60;
constexpr int kF3 = 61;
constexpr int kF4 = 62;
constexpr int kF5 = 63;
constexpr int kF6 = 64;
constexpr int kF7 = 65;
constexpr int kF8 = 66;
constexpr int kF9 = 67;
constexpr int kF10 = 68;
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPageUp = 73;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPageDown = 81;
constexpr int kInsert = 82;
constexpr int kDelete = 83;
// The window keeps F11 for full screen, so the game never sees this code.
constexpr int kF11 = 133;
constexpr int kF12 = 134;

// Ctrl with a letter gives the letter's place in the alphabet, 1-26.
constexpr int ctrlLetter(char letter) {
    const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    return lower >= 'a' && lower <= 'z' ? lower - 'a' + 1 : 0;
}

// Alt with a letter gives an extended key whose scan code is the letter
// key's own: the keys' places on the keyboard, row by row.
constexpr int altLetterScanCode(char letter) {
    constexpr std::array<int, 26> kScanCodes = {
        30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a-m
        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n-z
    };
    const int ctrl = ctrlLetter(letter);
    return ctrl == 0 ? 0 : kScanCodes[static_cast<std::size_t>(ctrl - 1)];
}

// The codes one key press gives: none, a character, or kExtended and a
// scan code.
struct KeyCodes {
    int count = 0;
    int codes[2] = {};
    friend constexpr bool operator==(const KeyCodes&, const KeyCodes&) = default;
};

constexpr KeyCodes none() { return {}; }
constexpr KeyCodes character(int code) { return {1, {code, 0}}; }
constexpr KeyCodes extended(int scanCode) { return {2, {kExtended, scanCode}}; }

// The keys by the names a replay script gives them. F11 is named but gives
// nothing, as the window keeps it. Ctrl+A-Z and Alt+A-Z are read by
// keyNamed rather than listed here.
struct NamedKey {
    std::string_view name;
    KeyCodes codes;
};

constexpr std::array kNamedKeys = {
    NamedKey{"Enter", character(kEnter)},
    NamedKey{"Esc", character(kEsc)},
    NamedKey{"Backspace", character(kBackspace)},
    NamedKey{"Tab", character(kTab)},
    NamedKey{"Space", character(kSpace)},
    NamedKey{"Up", extended(kUp)},
    NamedKey{"Down", extended(kDown)},
    NamedKey{"Left", extended(kLeft)},
    NamedKey{"Right", extended(kRight)},
    NamedKey{"PgUp", extended(kPageUp)},
    NamedKey{"PgDn", extended(kPageDown)},
    NamedKey{"Home", extended(kHome)},
    NamedKey{"End", extended(kEnd)},
    NamedKey{"Insert", extended(kInsert)},
    NamedKey{"Delete", extended(kDelete)},
    NamedKey{"F1", extended(kF1)},
    NamedKey{"F2", extended(kF2)},
    NamedKey{"F3", extended(kF3)},
    NamedKey{"F4", extended(kF4)},
    NamedKey{"F5", extended(kF5)},
    NamedKey{"F6", extended(kF6)},
    NamedKey{"F7", extended(kF7)},
    NamedKey{"F8", extended(kF8)},
    NamedKey{"F9", extended(kF9)},
    NamedKey{"F10", extended(kF10)},
    NamedKey{"F11", none()},
    NamedKey{"F12", extended(kF12)},
};

// The codes of a named key: a name of kNamedKeys, or "Ctrl+X" / "Alt+X" for
// a letter X of either case. Nothing for any other name.
constexpr std::optional<KeyCodes> keyNamed(std::string_view name) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == name) return named.codes;
    }
    constexpr std::string_view kCtrl = "Ctrl+";
    constexpr std::string_view kAlt = "Alt+";
    if (name.size() == kCtrl.size() + 1 && name.substr(0, kCtrl.size()) == kCtrl) {
        const int code = ctrlLetter(name.back());
        if (code != 0) return character(code);
    }
    if (name.size() == kAlt.size() + 1 && name.substr(0, kAlt.size()) == kAlt) {
        const int scanCode = altLetterScanCode(name.back());
        if (scanCode != 0) return extended(scanCode);
    }
    return std::nullopt;
}

}  // namespace platform::key
