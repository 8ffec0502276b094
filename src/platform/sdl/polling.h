// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// When the window's events are worth fetching. SDL finds them only by
// asking the display server and the controllers, and the machine pumps
// input whenever it catches up: when a frame shows, before a wait and after
// it. The game sees its keys only when it asks for them, so events are
// fetched when keys are wanted and a sleep (or kStaleNs of work) came
// since the last fetch; otherwise every kWindowNs, so that closing the
// window or a lost picture is still handled within that time.
#pragma once

#include <cstdint>
#include <limits>

namespace sdl {

class EventPolling {
public:
    static constexpr std::int64_t kStaleNs = 2000000;
    static constexpr std::int64_t kWindowNs = 250000000;

    void slept() { slept_ = true; }
    bool due(std::int64_t nowNs, bool keysWanted) const {
        const std::int64_t since = nowNs - lastNs_;
        return keysWanted ? slept_ || since >= kStaleNs : since >= kWindowNs;
    }
    void polled(std::int64_t nowNs) {
        slept_ = false;
        lastNs_ = nowNs;
    }

private:
    bool slept_ = true;
    // Never fetched yet: due at once, whatever is asked.
    std::int64_t lastNs_ = std::numeric_limits<std::int64_t>::min() / 2;
};

}  // namespace sdl
