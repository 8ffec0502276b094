// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The one place where the judge asks the game's replay verifier about a sent
// data01.rpl, as `dodiruda-replay --verify` does.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/state.h"

class highScore;

namespace net {

// One replay of the file that belongs to an entry of the table.
struct CheckedReplay {
    bool ok = false;         // the game's rules play it to its score
    std::string reason;      // why it does not replay; empty when ok
    std::string gameSha256;  // hex SHA-256 of its game: level, seconds, keys
    std::string text;        // the replay alone, in data01.rpl's format
    GameState last;          // the worm and its food after the last step, when ok
};

struct CheckedReplays {
    std::vector<CheckedReplay> replays;
    // For each entry of the table, in its order, the replay that belongs to
    // it as the game matches them: an index into replays, or -1.
    std::array<int, 10> ofEntry{};
};

// Plays each replay that belongs to an entry again on the headless machine,
// which it starts afresh. Nothing when the bytes are not data01.rpl as the
// game writes it, a replay that is not well formed included.
std::optional<CheckedReplays> checkReplays(const std::string& replayFile, const highScore& table);

}  // namespace net
