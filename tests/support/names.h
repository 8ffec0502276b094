// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The names the tests give keys and interface colours, one set for every
// test, fuzz target and replay check. Header only and free of the test
// framework, so that the fuzz targets share it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/backend.h"
#include "platform/keycodes.h"

namespace testing_support {

// The palette indices of the interface: the scheme a shell without a scheme
// file gets, and what the screen harness puts in paletti.
namespace colour {
constexpr int kWorm = 1;  // worm, food and the play-field frame
constexpr int kPanel = 10;
constexpr int kText = 20;
constexpr int kPassive = 30;
constexpr int kCursor = 40;
// The one index of the plain shell picture the screen harness puts in kuva.
constexpr int kShell = 5;
}  // namespace colour

using Key = platform::key::KeyCodes;

// A key by its name in the key table ("Enter", "PgDn", "Ctrl+A"), or by the
// one character it types ("x", "H").
inline Key key(std::string_view name) {
    if (const auto named = platform::key::keyNamed(name)) return *named;
    if (name.size() == 1) return platform::key::character(static_cast<unsigned char>(name[0]));
    throw std::invalid_argument("no key is named " + std::string(name));
}

// The keys that type a text of code page 437 characters.
inline std::vector<Key> typed(std::string_view cp437) {
    std::vector<Key> keys;
    for (char c : cp437) keys.push_back(platform::key::character(static_cast<unsigned char>(c)));
    return keys;
}

// Puts the codes of a key in the machine's queue now.
inline void queueKey(const Key& key) {
    if (key.count == 2) {
        headless::queueExtended(key.codes[1]);
    } else if (key.count == 1) {
        headless::queueCharacter(key.codes[0]);
    }
}

}  // namespace testing_support
