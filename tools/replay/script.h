// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Replay scripts: one command a line, read whole before the run starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace replay {

struct Command {
    enum class Kind { Wait, Idle, Keys, Snap, Dump, Text, Quit };
    Kind kind = Kind::Idle;
    int line = 0;
    std::int64_t ticks = 0;  // Wait
    std::vector<int> keys;   // Keys: codes as the keyboard gives them, extended keys as 0 and a scan code
    std::string file;        // Snap, Dump, Text
};

struct ParseError {
    int line;
    std::string message;
};

// Parses a script; on the first bad line, error holds its number and why.
std::vector<Command> parseScript(const std::string& text, std::optional<ParseError>& error);

}  // namespace replay
