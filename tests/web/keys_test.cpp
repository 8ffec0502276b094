// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The page's keys give the window's codes: named keys through the one key
// table, typed characters in code page 437, and nothing for the rest.
#include "platform/web/keys.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

namespace k = platform::key;

struct Case {
    std::string_view pageKey;
    k::KeyCodes codes;
};

TEST(PageKeys, GiveTheWindowsCodes) {
    const Case cases[] = {
        {"Enter", k::character(k::kEnter)},
        {"Escape", k::character(k::kEsc)},
        {"Backspace", k::character(k::kBackspace)},
        {"Tab", k::character(k::kTab)},
        {" ", k::character(k::kSpace)},
        {"ArrowUp", k::extended(k::kUp)},
        {"ArrowDown", k::extended(k::kDown)},
        {"ArrowLeft", k::extended(k::kLeft)},
        {"ArrowRight", k::extended(k::kRight)},
        {"PageUp", k::extended(k::kPageUp)},
        {"PageDown", k::extended(k::kPageDown)},
        {"F1", k::extended(k::kF1)},
        {"F12", k::extended(k::kF12)},
        // The pad's keys, named as the replay runner names them.
        {"Esc", k::character(k::kEsc)},
        {"Up", k::extended(k::kUp)},
        {"Down", k::extended(k::kDown)},
        {"Left", k::extended(k::kLeft)},
        {"Right", k::extended(k::kRight)},
        {"PgUp", k::extended(k::kPageUp)},
        {"PgDn", k::extended(k::kPageDown)},
        {"a", k::character('a')},
        {"Z", k::character('Z')},
        {"7", k::character('7')},
        {"\xC3\xA4", k::character(0x84)},  // ä
        {"\xC3\xB6", k::character(0x94)},  // ö
        {"\xC3\x85", k::character(0x8F)},  // Å
    };
    for (const Case& c : cases) EXPECT_EQ(web::pageKeyCodes(c.pageKey), c.codes) << c.pageKey;
}

TEST(PageKeys, GiveNothingForWhatTheGameCannotRead) {
    const std::string_view nothing[] = {
        "F11",  // full screen, as in the window
        "Shift",
        "Control",
        "Dead",
        "Unidentified",
        "AudioVolumeUp",
        "Ctrl+A",        // a name of the table that no page key has
        "\xE2\x82\xAC",  // the euro sign, which code page 437 lacks
        "\x7F",
        "\x01",       // control characters
        "\xC3",       // a broken sequence
        "\xC3\xA4x",  // two characters
        "",
    };
    for (const std::string_view key : nothing) EXPECT_EQ(web::pageKeyCodes(key), k::none()) << key;
}

}  // namespace
