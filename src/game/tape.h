// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What decides a game from outside it: the keys its steps and its resumes
// read, and the wall-clock second of each food placement. A game that has a
// tape reads them through it, so that a recording can keep them and a replay
// can give them back; without one it reads the machine directly.
#pragma once

#include <cstdint>

class GameTape {
public:
    virtual ~GameTape() = default;
    // Before each step, before the step's tick count starts.
    virtual void stepStarts() = 0;
    // The key that resumes a paused game (the machine's nappis).
    virtual int resumeKey() = 0;
    // A step's keys: whether one is waiting, and reading it (nappis2).
    virtual bool keyWaiting() = 0;
    virtual int readKey() = 0;
    // The wall-clock second a food placement seeds its draws with.
    virtual std::int64_t second() = 0;
};
