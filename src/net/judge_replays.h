// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The one place where the judge asks the game's replay reader and verifier
// about a sent data01.rpl, as `dodiruda-replay --verify` does: first which
// replay belongs to which entry of the table, then the proof of each.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/state.h"
#include "scores/replay.h"

struct ScoreTable;

namespace net {

struct SentReplay {
    int index = 0;          // 1, 2, ... in the file's order
    replay::Replay replay;  // as read; of a malformed one what its first line gave
    std::string malformed;  // why it is not well formed; empty when it is
};

struct MatchedReplays {
    std::string error;  // why the file as a whole cannot be read (naming the line); empty when it can
    std::vector<SentReplay> replays;
    // For each entry of the table, in its order, the replay that belongs to
    // it: an index into replays, or -1. The well-formed ones are matched as
    // the game matches them; an entry left without one then takes a
    // malformed one whose first line names it.
    std::array<int, 10> ofEntry{};
};

// Reads the bytes and matches them to the table; plays nothing.
MatchedReplays matchReplays(const std::string& replayFile, const ScoreTable& table);

// The proof of an entry's replay.
struct CheckedReplay {
    bool ok = false;         // the game's rules play it to its score
    std::string reason;      // why it does not replay; empty when ok
    std::string gameSha256;  // hex SHA-256 of its game: level, seconds, keys; empty for a malformed one
    std::string identity;    // what the proven game did (replay::Proof's identity); empty when not ok
    std::string text;        // the replay alone, in data01.rpl's format; empty for a malformed one
    GameState last;          // the worm and its food after the last step, when ok
};

// Plays each well-formed replay that belongs to an entry on the headless
// machine, which it starts afresh; for each entry with a replay, its proof.
std::array<std::optional<CheckedReplay>, 10> proveEntries(const MatchedReplays& matched);

}  // namespace net
