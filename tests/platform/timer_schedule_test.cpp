// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/machine/timer_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::Clocks;
using platform::machine::TimerSchedule;

// The cases below work in input clocks. This second lets them mix whole seconds with exact clock
// counts such as 11930 and 11931, one clock either side of an interrupt.
constexpr Clocks kSecond = platform::kTimerInputHz;

// elapsed is counted from the restart, and due is elapsed divided by the period, rounded down:
// 11930 / 11931 gives 0, and one clock more gives 1.
struct DueCase {
    std::uint16_t divisor;
    Clocks elapsed;
    std::int64_t due;
};

class InterruptsDue : public ::testing::TestWithParam<DueCase> {};

TEST_P(InterruptsDue, CountEveryPeriodOfTheInputClockSinceTheDivisorWasSet) {
    const DueCase c = GetParam();
    TimerSchedule schedule;
    // A start other than 0 makes the test fail if the schedule counts from clock 0 instead of from
    // the restart.
    const Clocks start = 5 * kSecond;
    schedule.restart(start, c.divisor);
    EXPECT_EQ(schedule.dueBy(start + c.elapsed), c.due);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, InterruptsDue,
    ::testing::Values(
        // The game's tick: divisor 11931, about 100.007 a second.
        DueCase{11931, 0, 0}, DueCase{11931, 11930, 0}, DueCase{11931, 11931, 1}, DueCase{11931, kSecond, 100},
        // 0 means 65536: the system clock's 18.2 a second.
        DueCase{0, kSecond, 18}, DueCase{0, 65535, 0}, DueCase{0, 65536, 1},
        // Thirty days at the tick's rate lose nothing to rounding.
        DueCase{11931, 30 * 86400 * kSecond, 30LL * 86400 * 1193181 / 11931},
        // The fastest the chip goes.
        DueCase{1, 1, 1}),
    [](const auto& info) {
        // googletest wants unique names of letters, digits and underscores. due is not part of the
        // name, so two cases with the same divisor and elapsed time would clash.
        return "Divisor" + std::to_string(info.param.divisor) + "After" + std::to_string(info.param.elapsed) + "Clocks";
    });

TEST(TimerSchedule, NothingIsDueBeforeTheDivisorWasSet) {
    TimerSchedule schedule;
    schedule.restart(kSecond, 11931);
    // Clock 0 lies a whole second before the restart; the count there must be 0, not negative.
    EXPECT_EQ(schedule.dueBy(0), 0);
    EXPECT_EQ(schedule.dueBy(kSecond), 0);
}

TEST(TimerSchedule, AWaitsDeadlineIsTheMomentItsLastInterruptCounts) {
    TimerSchedule schedule;
    schedule.restart(0, 11931);
    for (int n = 0; n < 500; ++n) {
        // dueAt counts from the interrupts already delivered, so after each markDelivered the same
        // call gives a moment one period later: 11931, then 23862.
        const Clocks next = schedule.dueAt(1);
        ASSERT_EQ(schedule.dueBy(next - 1), 0) << "interrupt " << n;
        ASSERT_EQ(schedule.dueBy(next), 1) << "interrupt " << n;
        ASSERT_EQ(schedule.dueBy(schedule.dueAt(3)), 3) << "interrupt " << n;
        schedule.markDelivered();
    }
    EXPECT_EQ(schedule.deliveredInTotal(), 500);
}

TEST(TimerSchedule, LateWakeupsDoNotMakeItDrift) {
    TimerSchedule schedule;
    schedule.restart(0, 11931);
    std::int64_t delivered = 0;
    // Woken 1 to 9 periods' worth of input clocks late, delivering what is due.
    for (Clocks now = 0; now < 10 * kSecond;) {
        // The delay runs from 1193 to 10737 clocks, always less than the period of 11931, and
        // changes with each delivery.
        now = schedule.dueAt(1) + (1 + delivered % 9) * 1193;
        while (schedule.dueBy(now) > 0) {
            schedule.markDelivered();
            ++delivered;
        }
    }
    // Traced: interrupt 999 is handled at 11929806, before the ten seconds end at 11931810. Number
    // 1000 falls due at 11931000 and is handled at 11932193, which ends the loop. The sum is 1000,
    // as is the division.
    EXPECT_EQ(delivered + schedule.dueBy(10 * kSecond), 10 * kSecond / 11931);
}

TEST(TimerSchedule, SettingTheDivisorStartsCountingAfreshButKeepsTheTotal) {
    TimerSchedule schedule;
    schedule.restart(0, 11931);
    for (int i = 0; i < 3; ++i) schedule.markDelivered();
    // The three deliveries belong to the old count. If they were still set against the new one,
    // the first interrupt after 65536 clocks would not show as due.
    schedule.restart(kSecond, 0);
    EXPECT_EQ(schedule.dueBy(kSecond + 65535), 0);
    EXPECT_EQ(schedule.dueBy(kSecond + 65536), 1);
    EXPECT_EQ(schedule.deliveredInTotal(), 3);
}

}  // namespace
