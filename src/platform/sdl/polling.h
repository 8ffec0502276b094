// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// When the window's events are worth fetching. SDL finds them only by
// asking the display server, a few system calls each time, and the machine
// asks for input several times between two sleeps: when a frame is shown,
// before a wait and after it. The game reads its keys only after a wait, so
// what comes in between is as well fetched once the wait is over. Events
// are fetched after every sleep, and during a long stretch of work without
// one at least every kStaleNs.
#pragma once

#include <cstdint>

namespace sdl {

class EventPolling {
public:
    static constexpr std::int64_t kStaleNs = 2000000;

    void slept() { slept_ = true; }
    bool due(std::int64_t nowNs) const { return slept_ || nowNs - lastNs_ >= kStaleNs; }
    void polled(std::int64_t nowNs) {
        slept_ = false;
        lastNs_ = nowNs;
    }

private:
    bool slept_ = true;
    std::int64_t lastNs_ = 0;
};

}  // namespace sdl
