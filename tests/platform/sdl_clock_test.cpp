// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using sdl::kNanosecondsPerSecond;

constexpr std::int64_t kMs = 1000000;

TEST(SdlClock, NanosecondsAndInputClocksRoundTripWithoutWakingEarly) {
    // A clock lasts just over 838 ns, so clock 1 must map to 839: one nanosecond earlier still
    // reads as clock 0. In the thirty-day case, multiplying the clocks by a billion first would
    // overflow 64 bits.
    for (std::int64_t clocks : {0LL, 1LL, 11931LL, 1193181LL, 30LL * 86400 * 1193181 + 7}) {
        const std::int64_t ns = sdl::nanosecondsAt(clocks);
        EXPECT_EQ(sdl::clocksAt(ns), clocks) << clocks;
        if (ns > 0) {
            EXPECT_LT(sdl::clocksAt(ns - 1), clocks) << clocks;
        }
    }
    EXPECT_EQ(sdl::clocksAt(kNanosecondsPerSecond), platform::kTimerInputHz);
}

TEST(SdlClock, RetracesFallOnWholeSeventiethsOfASecond) {
    const platform::Clocks first = (platform::kTimerInputHz + 69) / 70;  // 17046
    EXPECT_EQ(sdl::nextRetrace(0), first);
    EXPECT_EQ(sdl::nextRetrace(first - 1), first);
    // The result is strictly later than its argument. Each retrace is rounded up from clock 0,
    // since adding 17046 seventy times would overshoot the whole second.
    EXPECT_EQ(sdl::nextRetrace(first), (2 * platform::kTimerInputHz + 69) / 70);
    EXPECT_EQ(sdl::nextRetrace(platform::kTimerInputHz - 1), platform::kTimerInputHz);
    EXPECT_EQ(sdl::nextRetrace(platform::kTimerInputHz), (71 * platform::kTimerInputHz + 69) / 70);
}

TEST(SleepMilliseconds, NeverWakesBeforeTheDeadline) {
    const struct {
        std::int64_t now;
        std::int64_t deadline;
        int ms;
    } cases[] = {
        {100, 100, 0}, {100, 50, 0}, {0, 1, 1}, {0, 10 * kMs, 10}, {0, 10 * kMs + 1, 11},
    };
    // Part of a millisecond rounds up, so 10 ms and 1 ns sleeps 11; a deadline reached or past
    // gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(sdl::sleepMilliseconds(c.now, c.deadline), c.ms) << c.now << " to " << c.deadline;
    }
}

}  // namespace
