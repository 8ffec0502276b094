// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The machine's time from the monotonic clock: nanoseconds since the
// backend started, turned into the timer chip's input clocks and back, and
// the vertical retrace.
#pragma once

#include <cstdint>

#include "platform/machine/backend.h"

namespace sdl {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// The input clocks counted by elapsedNs.
constexpr platform::Clocks clocksAt(std::int64_t elapsedNs) {
    return static_cast<platform::Clocks>(static_cast<__int128>(elapsedNs) * platform::kTimerInputHz /
                                         kNanosecondsPerSecond);
}

// The first nanosecond at which `clocks` have been counted.
constexpr std::int64_t nanosecondsAt(platform::Clocks clocks) {
    const __int128 scaled = static_cast<__int128>(clocks) * kNanosecondsPerSecond;
    return static_cast<std::int64_t>((scaled + platform::kTimerInputHz - 1) / platform::kTimerInputHz);
}

// The start of the first retrace after `time`: retraces fall on whole 70ths
// of a second since the start.
constexpr platform::Clocks nextRetrace(platform::Clocks time) {
    const std::int64_t next = time * platform::kRetraceHz / platform::kTimerInputHz + 1;
    return (next * platform::kTimerInputHz + platform::kRetraceHz - 1) / platform::kRetraceHz;
}

// Milliseconds to sleep so as to wake no earlier than deadlineNs.
constexpr int sleepMilliseconds(std::int64_t nowNs, std::int64_t deadlineNs) {
    if (deadlineNs <= nowNs) return 0;
    const std::int64_t ms = (deadlineNs - nowNs + 999999) / 1000000;
    return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

}  // namespace sdl
