// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Records a game as it is played: the tape the game reads its keys and
// seconds through passes them on from the machine and keeps them. Its room
// is taken once, so that a step neither allocates nor writes anything.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/state.h"
#include "game/tape.h"
#include "scores/replay.h"

namespace replay {

class Recorder : public GameTape {
public:
    Recorder();

    // A new game at a level: what was recorded before is forgotten.
    void start(std::int32_t level);
    // The game that has just ended, without a name; nothing when it did not
    // fit in the bounds of a replay.
    std::optional<Replay> finish(const GameState& game) const;

    void stepStarts() override;
    int resumeKey() override;
    bool keyWaiting() override;
    int readKey() override;
    std::int64_t second() override;

private:
    // Room for a game of many hours; one that needs more leaves no replay.
    static constexpr std::size_t kRoomKeys = 32768;
    static constexpr std::size_t kRoomSeconds = 16384;
    static constexpr std::size_t kRoomResumes = 2048;
    struct Room {
        std::array<Key, kRoomKeys> keys;
        std::array<std::int64_t, kRoomSeconds> seconds;
        std::array<Key, kRoomResumes> resumes;
    };

    std::unique_ptr<Room> room_;
    std::int32_t level_ = 0;
    std::int32_t steps_ = 0;
    std::size_t keys_ = 0;
    std::size_t seconds_ = 0;
    std::size_t resumes_ = 0;
    bool overflowed_ = false;
};

}  // namespace replay
