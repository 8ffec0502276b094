// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Games played as the main loop plays them, steered step by step, recorded,
// and played again from their replays, each frame of the play field kept as
// a hash. Header only: the programs that include it link the game.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "game/peli.h"
#include "game/state.h"
#include "game/worm.h"
#include "platform/headless/backend.h"
#include "scores/proof.h"
#include "scores/recorder.h"
#include "support/names.h"

namespace testing_support {

// The play field with a cell's margin around it, where a worm resumed
// against a wall can lie too.
inline std::uint64_t fieldHash(const std::uint8_t* frame) {
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = cellY(kFirstRow - 1); y < cellY(kLastRow + 2); ++y) {
        for (int x = cellX(kFirstColumn - 1); x < cellX(kLastColumn + 2); ++x) {
            hash = (hash ^ frame[y * 320 + x]) * 1099511628211ull;
        }
    }
    return hash;
}

// Keys for the step to come, and the key each resume reads.
struct Steering {
    // Called before each step with its number (from 1) and the game as it stands.
    std::function<std::vector<Key>(int step, const GameState& game)> keys;
    // Called when the game is paused (an Esc), with the steps taken.
    std::function<Key(int step, const GameState& game)> resume = [](int, const GameState&) { return key("Right"); };
    // Ticks a pause lasts before its key comes.
    int pauseTicks = 0;
};

// Drives the machine through a game: time passes at tick waits; at a key
// wait (a resume) the resume key comes; the frame each step presents is seen
// at the first wait after it.
class GameDriver {
public:
    explicit GameDriver(const GameState& game, Steering steering) : game_(game), steering_(std::move(steering)) {}
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;
    ~GameDriver() { headless::setDriver(nullptr); }

    void install() {
        seen_ = headless::framesPresented();
        headless::setDriver([this](headless::Wait wait) { drive(wait); });
    }
    void queueFirstStep() { queueStep(1); }

    // Sees a frame presented since the last look.
    bool look() {
        if (headless::framesPresented() == seen_) return false;
        seen_ = headless::framesPresented();
        frames.push_back(fieldHash(headless::presentedFrame()));
        return true;
    }

    std::vector<std::uint64_t> frames;
    int resumes = 0;

private:
    void queueStep(int step) {
        if (!steering_.keys) return;
        for (const Key& k : steering_.keys(step, game_)) queueKey(k);
    }

    void drive(headless::Wait wait) {
        const bool newFrame = look();
        if (wait == headless::Wait::Key) {
            if (headless::queuedKeyCodes() > 0) return;
            if (++resumes > 10000) throw headless::OutOfInput{};
            for (int i = 0; i < steering_.pauseTicks; ++i) headless::advanceTick();
            queueKey(steering_.resume(static_cast<int>(frames.size()), game_));
            // The resume reads its key first; the step after it the rest.
            queueStep(static_cast<int>(frames.size()) + 1);
            return;
        }
        if (newFrame) queueStep(static_cast<int>(frames.size()) + 1);
        headless::advanceTick();
    }

    const GameState& game_;
    Steering steering_;
    int seen_ = 0;
};

struct RecordedGame {
    std::optional<replay::Replay> replay;
    GameState end;
    std::vector<std::uint64_t> frames;
};

// A new game at a level, played to its end as the main loop plays it,
// resuming after each Esc, recorded on the way.
inline RecordedGame playRecorded(int level, Steering steering) {
    RecordedGame played;
    replay::Recorder recorder;
    GameState& game = played.end;
    replay::startGame(game, level, &recorder);
    recorder.start(level);
    GameDriver driver(game, std::move(steering));
    driver.install();
    driver.queueFirstStep();
    while (peli(game) != 1) game.suunta = 0;
    played.replay = recorder.finish(game);
    played.frames = driver.frames;
    return played;
}

// The replay played again as --verify and --watch play it, with the frames
// it shows.
struct Replayed {
    bool ok = false;
    std::string reason;
    GameState end;
    std::vector<std::uint64_t> frames;
};

// A playback that also sees the frame of a step that paused, which the
// game presents and leaves without a wait when it resumes at once.
class SeenPlayback : public replay::Playback {
public:
    SeenPlayback(const replay::Replay& replay, GameDriver& driver) : Playback(replay), driver_(driver) {}

protected:
    void beforeStep() override { driver_.look(); }

private:
    GameDriver& driver_;
};

inline Replayed playBack(const replay::Replay& recorded) {
    Replayed played;
    GameDriver driver(played.end, Steering{});
    SeenPlayback playback(recorded, driver);
    replay::startGame(played.end, recorded.level, &playback);
    driver.install();
    played.ok = replay::playGame(played.end, playback);
    played.reason = playback.reason();
    played.frames = driver.frames;
    return played;
}

// The direction along a cycle through every cell of the field: right along
// the bottom row, up the last column, down and up the columns in between,
// and down the first column back to the bottom row.
inline int cycleDirection(int column, int row) {
    if (row == kLastRow) return column < kLastColumn ? kRight : kUp;
    if (column == kLastColumn) return row > kFirstRow ? kUp : kLeft;
    if (column == kFirstColumn) return kDown;
    const bool down = (kLastColumn - 1 - column) % 2 == 0;
    if (down) return row < kLastRow - 1 ? kDown : kLeft;
    return row > kFirstRow ? kUp : kLeft;
}

inline Key directionKey(int direction) {
    return direction == kUp     ? key("Up")
           : direction == kDown ? key("Down")
           : direction == kLeft ? key("Left")
                                : key("Right");
}

// Straight for the food, the long way round where that would reverse, until
// it has eaten some; then on until a wall.
inline Steering greedySteering(int foods, int pauseAtStep) {
    Steering steering;
    steering.keys = [foods, pauseAtStep](int step, const GameState& game) {
        std::vector<Key> keys;
        if (step == pauseAtStep) keys.push_back(key("Esc"));
        if (game.pisteet >= foods * game.vaikeus) return keys;
        const int x = game.worm.x[0], y = game.worm.y[0];
        const int across = game.ruokax > x ? kRight : kLeft;
        const int along = game.ruokay > y ? kDown : kUp;
        const auto opposite = [](int d) { return d == kUp ? kDown : d == kDown ? kUp : d == kLeft ? kRight : kLeft; };
        int direction = game.ruokax != x ? across : along;
        if (direction == opposite(game.suunta)) {
            direction = game.ruokax != x ? (y > kFirstRow ? kUp : kDown) : (x > kFirstColumn ? kLeft : kRight);
        }
        if (direction != game.suunta) keys.push_back(directionKey(direction));
        return keys;
    };
    steering.resume = [](int, const GameState&) { return key("Up"); };
    steering.pauseTicks = 3000;
    return steering;
}

// Along the cycle through every cell until it has eaten foods (213: past
// the bonus), then out of it, into the body or a wall.
inline Steering fillingSteering(int foods = 213) {
    Steering steering;
    steering.keys = [foods](int, const GameState& game) {
        std::vector<Key> keys;
        const int column = game.worm.x[0], row = game.worm.y[0];
        if (game.pisteet / game.vaikeus >= foods) {
            // Turning into the body ends the game (a grace step, then the end).
            keys.push_back(directionKey(row == kLastRow ? kUp : kDown));
            return keys;
        }
        const int direction = cycleDirection(column, row);
        if (direction != game.suunta) keys.push_back(directionKey(direction));
        return keys;
    };
    return steering;
}

}  // namespace testing_support
