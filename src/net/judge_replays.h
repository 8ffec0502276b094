// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The one place where the judge asks the game's replay verifier about a sent
// data01.rpl, with the answers of `dodiruda-replay --verify`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/state.h"

namespace net {

// One replay of the file, in the file's order.
struct CheckedReplay {
    std::string nameBytes;  // as the score file keeps the name
    int score = 0;
    int level = 0;
    int steps = 0;
    bool ok = false;         // the game's rules play it to its score
    std::string reason;      // why it does not replay; empty when ok
    std::string gameSha256;  // hex SHA-256 of its game: level, seconds, keys
    std::string text;        // the replay alone, in data01.rpl's format
    GameState last;          // the worm and its food at the last step, when ok
};

// Nothing when the bytes cannot be read as the game writes data01.rpl.
std::optional<std::vector<CheckedReplay>> checkReplays(const std::string& replayFile);

}  // namespace net
