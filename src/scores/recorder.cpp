// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/recorder.h"

#include "platform/platform.h"
#include "timing/keys.h"

namespace replay {

// Stands between a running game and the machine: each key or second is fetched, stored and handed
// on. Keys and resumes carry the number of the step they came in, the same count Playback compares
// with. Whatever does not fit sets overflowed_, which lasts until the next start; the game plays
// on unhindered, but finish then returns nothing.
Recorder::Recorder() : room_(std::make_unique<Room>()) {}

// Only the counts go back to zero; old entries stay in the room until overwritten, and finish
// copies no further than the counts.
void Recorder::start(std::int32_t level) {
    level_ = level;
    steps_ = 0;
    keys_ = seconds_ = resumes_ = 0;
    overflowed_ = false;
}

std::optional<Replay> Recorder::finish(const GameState& game) const {
    if (overflowed_ || steps_ < 1 || steps_ > kMaxSteps || level_ < 1 || level_ > 9) return std::nullopt;
    Replay replay;
    replay.score = game.pisteet;
    replay.foodX = game.ruokax;
    replay.foodY = game.ruokay;
    replay.level = level_;
    replay.steps = steps_;
    replay.keys.assign(room_->keys.begin(), room_->keys.begin() + static_cast<std::ptrdiff_t>(keys_));
    replay.seconds.assign(room_->seconds.begin(), room_->seconds.begin() + static_cast<std::ptrdiff_t>(seconds_));
    replay.resumes.assign(room_->resumes.begin(), room_->resumes.begin() + static_cast<std::ptrdiff_t>(resumes_));
    return replay;
}

void Recorder::stepStarts() {
    // A game of exactly kMaxSteps steps still fits; the next one overflows.
    if (steps_ < kMaxSteps) ++steps_;
    else overflowed_ = true;
}

int Recorder::resumeKey() {
    const int code = nappis();
    if (resumes_ < kRoomResumes && code >= 0 && code <= 255) room_->resumes[resumes_++] = {steps_, code};
    else overflowed_ = true;
    return code;
}

bool Recorder::keyWaiting() { return platform::keyWaiting(); }

int Recorder::readKey() {
    const int code = nappis2();
    if (keys_ < kRoomKeys && code >= 0 && code <= 255) room_->keys[keys_++] = {steps_, code};
    else overflowed_ = true;
    return code;
}

std::int64_t Recorder::second() {
    const std::int64_t second = platform::wallClockSeconds();
    if (seconds_ < kRoomSeconds && second >= -kMaxSecond && second <= kMaxSecond) room_->seconds[seconds_++] = second;
    else overflowed_ = true;
    return second;
}

}  // namespace replay
