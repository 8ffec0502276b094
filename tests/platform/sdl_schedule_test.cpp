/*
 * Checks the arithmetic behind timer interrupts, screen retrace, blinking and sleep lengths. All
 * times are plain nanosecond counts passed in by the tests, so nothing here waits for a real
 * clock. An InterruptSchedule begins with restart, which fixes the starting moment and the
 * divisor; dueBy then counts the interrupts still owed at a given moment, nextDueNs tells when the
 * next one falls, and markDelivered takes one off the debt. The retrace and blink functions work
 * from an origin given with each call.
 */
#include "platform/sdl/schedule.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using sdl::InterruptSchedule;
using sdl::kNanosecondsPerSecond;

constexpr std::int64_t kMs = 1000000;

struct DueCase {
    std::uint16_t divisor;
    std::int64_t elapsedNs;
    std::int64_t due;
};

class InterruptsDue : public ::testing::TestWithParam<DueCase> {};

TEST_P(InterruptsDue, CountsEveryPeriodOfTheInputClockSinceTheDivisorWasSet) {
    const DueCase c = GetParam();
    InterruptSchedule schedule;
    // The start is not 0, so a schedule that counted from zero would report some 500 interrupts
    // too many.
    const std::int64_t start = 5 * kNanosecondsPerSecond;
    schedule.restart(start, c.divisor);
    EXPECT_EQ(schedule.dueBy(start + c.elapsedNs), c.due);
}

// A period is the divisor over 1193181 seconds. For 11931 that is about 9.9993 ms, so 9.999 ms
// gives none and 10 ms gives one. For the long spans, nanoseconds times 1193181 no longer fits in
// 64 bits: a day alone comes to about 10 to the 20th.
INSTANTIATE_TEST_SUITE_P(
    Rates, InterruptsDue,
    ::testing::Values(
        // The game's tick: divisor 11931, about 100.007 a second.
        DueCase{11931, 0, 0}, DueCase{11931, 9999 * 1000, 0}, DueCase{11931, 10 * kMs, 1},
        DueCase{11931, kNanosecondsPerSecond, 100}, DueCase{11931, 10 * kNanosecondsPerSecond, 1000},
        // 0 means 65536: the system clock's 18.2 a second.
        DueCase{0, kNanosecondsPerSecond, 18}, DueCase{0, 10 * kNanosecondsPerSecond, 182},
        DueCase{0, 54 * kMs, 0}, DueCase{0, 55 * kMs, 1},
        // A day and thirty days at the tick's rate lose nothing to rounding.
        DueCase{11931, 86400 * kNanosecondsPerSecond, 86400LL * 1193181 / 11931},
        DueCase{11931, 30 * 86400 * kNanosecondsPerSecond, 30LL * 86400 * 1193181 / 11931},
        // The fastest the chip goes.
        DueCase{1, 1000, 1}));

TEST(InterruptSchedule, NothingIsDueBeforeTheDivisorWasSet) {
    InterruptSchedule schedule;
    schedule.restart(kNanosecondsPerSecond, 11931);
    // A moment before the start owes nothing, rather than a negative number.
    EXPECT_EQ(schedule.dueBy(0), 0);
    EXPECT_EQ(schedule.dueBy(kNanosecondsPerSecond), 0);
}

TEST(InterruptSchedule, NextDueIsTheFirstMomentTheNextInterruptCounts) {
    InterruptSchedule schedule;
    schedule.restart(0, 11931);
    for (int n = 0; n < 500; ++n) {
        const std::int64_t next = schedule.nextDueNs();
        // One nanosecond earlier nothing may be due; otherwise a sleeper waking at nextDueNs would
        // be late, or would wake to find nothing to deliver.
        ASSERT_EQ(schedule.dueBy(next - 1), 0) << "interrupt " << n;
        ASSERT_EQ(schedule.dueBy(next), 1) << "interrupt " << n;
        schedule.markDelivered();
    }
    // Interrupt 500 falls at 500 * 11931 / 1193181 s.
    EXPECT_EQ(schedule.nextDueNs(), (501LL * 11931 * kNanosecondsPerSecond + 1193180) / 1193181);
}

TEST(InterruptSchedule, LateWakeupsDoNotMakeItDrift) {
    InterruptSchedule schedule;
    schedule.restart(0, 11931);
    std::int64_t delivered = 0;
    // Woken 1 ms to 9 ms after each interrupt fell due, delivering what is due.
    for (std::int64_t now = 0; now < 10 * kNanosecondsPerSecond;) {
        // The lateness runs from 1 to 9 ms, always less than a period. If each period were counted
        // from the late waking, ten seconds would hold only about 667 interrupts.
        now = schedule.nextDueNs() + (1 + delivered % 9) * kMs;
        while (schedule.dueBy(now) > 0) {
            schedule.markDelivered();
            ++delivered;
        }
    }
    EXPECT_EQ(delivered + schedule.dueBy(10 * kNanosecondsPerSecond), 1000);
}

TEST(InterruptSchedule, SettingTheDivisorStartsCountingAfresh) {
    InterruptSchedule schedule;
    schedule.restart(0, 11931);
    // These three are marked before they are due. If restart kept that count, the last check would
    // find -2 instead of 1.
    for (int i = 0; i < 3; ++i) schedule.markDelivered();
    schedule.restart(kNanosecondsPerSecond, 0);
    EXPECT_EQ(schedule.dueBy(kNanosecondsPerSecond + 54 * kMs), 0);
    EXPECT_EQ(schedule.dueBy(kNanosecondsPerSecond + 55 * kMs), 1);
}

struct ClockCase {
    std::int64_t nowNs;
    std::int64_t expectedNs;
};

class Retrace : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Retrace, IsTheNextWholeSeventiethOfASecond) {
    const std::int64_t origin = 3 * kNanosecondsPerSecond;
    EXPECT_EQ(sdl::nextRetraceNs(origin, origin + GetParam().nowNs), origin + GetParam().expectedNs);
}

// A seventieth is 14285714.29 ns and is rounded up. Each boundary is worked out from the origin:
// the 70th is exactly one second, whereas adding 14285715 seventy times would overshoot by 50 ns.
// At a boundary itself the answer is the following one.
INSTANTIATE_TEST_SUITE_P(Boundaries, Retrace,
                         ::testing::Values(ClockCase{0, 14285715}, ClockCase{1, 14285715},
                                           ClockCase{14285714, 14285715}, ClockCase{14285715, 28571429},
                                           ClockCase{kNanosecondsPerSecond - 1, kNanosecondsPerSecond},
                                           ClockCase{kNanosecondsPerSecond, 1014285715}));

TEST(Blink, ShowsAndHidesEvery270Milliseconds) {
    const std::int64_t origin = 7 * kNanosecondsPerSecond;
    const struct {
        std::int64_t at;
        bool visible;
        std::int64_t next;
    } cases[] = {
        {0, true, 270 * kMs},
        {269 * kMs, true, 270 * kMs},
        {270 * kMs, false, 540 * kMs},
        {539 * kMs, false, 540 * kMs},
        {540 * kMs, true, 810 * kMs},
    };
    // Even stretches of 270 ms show and odd ones hide: 539 / 270 is 1, hidden, and 540 / 270 is 2,
    // shown again.
    for (const auto& c : cases) {
        EXPECT_EQ(sdl::blinkVisible(origin, origin + c.at), c.visible) << c.at;
        EXPECT_EQ(sdl::nextBlinkNs(origin, origin + c.at), origin + c.next) << c.at;
    }
}

TEST(SleepMilliseconds, NeverWakesBeforeTheDeadline) {
    const struct {
        std::int64_t now;
        std::int64_t deadline;
        int ms;
    } cases[] = {
        {100, 100, 0}, {100, 50, 0}, {0, 1, 1}, {0, 10 * kMs, 10}, {0, 10 * kMs + 1, 11},
    };
    // Part of a millisecond counts as a whole one, so 1 ns becomes 1 ms, and a deadline already
    // past gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(sdl::sleepMilliseconds(c.now, c.deadline), c.ms) << c.now << " to " << c.deadline;
    }
}

}  // namespace
