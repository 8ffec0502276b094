// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The 100 Hz tick: the divisor it programs, the handler's count and its
// chaining to the system clock, removal, and many install cycles.
#include <vector>

#include "platform/headless/backend.h"
#include "support/printers.h"
#include "support/screen_test.h"
#include "timing/timer.h"

namespace {

using namespace testing_support;

class Timer : public GameTest {
protected:
    static void letTicksPass(int ticks) {
        for (int i = 0; i < ticks; ++i) headless::advanceTick();
    }
    // Both halves matter: divisor 0 stands for the normal rate, and the system clock must be the
    // handler again.
    static bool removed() { return platform::timerDivisor() == 0 && platform::timerHandler() == platform::systemClock; }
};

TEST_F(Timer, InitTimerInstallsTheTickAt100PerSecond) {
    // A count other than 0 shows that InitTimer itself clears it.
    Counter = 55;
    InitTimer(100);
    EXPECT_EQ(platform::timerDivisor(), 11931);
    EXPECT_EQ(TicksPerCall, 11931);
    EXPECT_EQ(Counter, 0);
    EXPECT_EQ(OriginalTicks, 0);
    EXPECT_EQ(platform::timerHandler(), TimerHandler);
    EXPECT_EQ(OldTimerHandler, platform::systemClock);
    DeinitTimer();
}

// ticksPerCall is wider than divisor because a slow rate gives a quotient that does not fit 16
// bits.
struct RateCase {
    int rate;
    std::int32_t ticksPerCall;
    std::uint16_t divisor;
};

class TimerRates : public Timer, public ::testing::WithParamInterface<RateCase> {};

// 1193181 / rate, the rate taken as 16 bits, the divisor the low 16 bits.
TEST_P(TimerRates, TicksPerCallAndDivisor) {
    InitTimer(GetParam().rate);
    EXPECT_EQ(TicksPerCall, GetParam().ticksPerCall);
    EXPECT_EQ(platform::timerDivisor(), GetParam().divisor);
    DeinitTimer();
}

// Rate 18 gives 66287, kept whole in TicksPerCall, while the divisor wraps to 751. Rate 65636
// wraps to 100 before the division and so gives the same 11931 as 100.
INSTANTIATE_TEST_SUITE_P(Rates, TimerRates,
                         ::testing::Values(RateCase{100, 11931, 11931}, RateCase{1000, 1193, 1193},
                                           RateCase{18, 66287, 66287 - 65536}, RateCase{65636, 11931, 11931}),
                         [](const auto& info) { return "Rate" + std::to_string(info.param.rate); });

TEST_F(Timer, ADirectCallCountsOneTickWithoutChaining) {
    InitTimer(100);
    TimerHandler();
    EXPECT_EQ(Counter, 1);
    // One tick's 11931 clocks are still short of the 65536 that make a system clock period, so
    // nothing is chained yet.
    EXPECT_EQ(OriginalTicks, 11931);
    EXPECT_EQ(platform::systemClockTicks(), 0);
    DeinitTimer();
}

// The direct call leaves Counter at 1 before any time has passed; tests that use installTick have
// to allow for that extra tick.
TEST_F(Timer, AsennaTikkiIsInitTimerAndOneDirectCall) {
    installTick();
    EXPECT_EQ(platform::timerDivisor(), 11931);
    EXPECT_EQ(Counter, 1);
    EXPECT_EQ(OriginalTicks, 11931);
    DeinitTimer();
}

TEST_F(Timer, CountsOneTickPerHundredthOfASecond) {
    InitTimer(100);
    letTicksPass(100);
    EXPECT_EQ(Counter, 100);
    letTicksPass(250);
    EXPECT_EQ(Counter, 350);
    DeinitTimer();
}

// Chaining on each tick would run the system clock about five and a half times too fast, 65536 /
// 11931.
TEST_F(Timer, TheSystemClockKeepsItsRateWhileTheTickIsIn) {
    installTick();
    letTicksPass(100);
    // 101 handler runs of 11931 clocks: 18 periods of 65536.
    EXPECT_EQ(Counter, 101);
    EXPECT_EQ(platform::systemClockTicks(), 18);
    letTicksPass(900);
    // 1001 x 11931 / 65536: 182, the 18.2 a second of the system clock.
    EXPECT_EQ(platform::systemClockTicks(), 182);
    DeinitTimer();
}

// From 0, five ticks make 59655 clocks and the sixth 71586, so the first gap is 6 and 6050 are
// left over. Five more make 65705, so the next gap is 5, with 169 left.
TEST_F(Timer, ChainsAfterEveryFifthOrSixthTick) {
    InitTimer(100);
    std::vector<int> gaps;
    std::int64_t clock = 0;
    int since = 0;
    for (int i = 0; i < 1000; ++i) {
        headless::advanceTick();
        ++since;
        ASSERT_GE(OriginalTicks, 0);
        // A remainder of a full period here would mean that a chain was missed.
        ASSERT_LT(OriginalTicks, 65536);
        if (platform::systemClockTicks() != clock) {
            // A tick is shorter than a period, so the clock can move by one at most.
            EXPECT_EQ(platform::systemClockTicks(), clock + 1);
            clock = platform::systemClockTicks();
            gaps.push_back(since);
            since = 0;
        }
    }
    // With no gaps the loop below would pass without checking anything.
    ASSERT_FALSE(gaps.empty());
    for (int gap : gaps) EXPECT_TRUE(gap == 5 || gap == 6) << gap;
    // Each chain takes exactly 65536 clocks away: what is left over is exact.
    EXPECT_EQ(OriginalTicks, 1000 * 11931 % 65536);
    DeinitTimer();
}

TEST_F(Timer, WithoutTheTickOnlyTheSystemClockRuns) {
    letTicksPass(100);
    EXPECT_EQ(Counter, 0);
    // 100 x 11931 / 65536 at the normal divisor.
    EXPECT_EQ(platform::systemClockTicks(), 18);
}

TEST_F(Timer, DeinitTimerPutsTheNormalRateAndTheSystemClockBack) {
    installTick();
    letTicksPass(37);
    DeinitTimer();
    EXPECT_TRUE(removed());
    // Both values are taken after the removal, so the checks below see only what the next 1000
    // ticks do.
    const std::int32_t counted = Counter;
    const std::int64_t clock = platform::systemClockTicks();
    letTicksPass(1000);
    EXPECT_EQ(Counter, counted);
    // 1000 ticks of 11931 clocks at 65536 a period, counted from the removal.
    EXPECT_EQ(platform::systemClockTicks() - clock, 182);
}

TEST_F(Timer, ManyInstallAndRemoveCyclesLeaveNothingBehind) {
    for (int cycle = 0; cycle < 2000; ++cycle) {
        installTick();
        // Removal comes after 0, 1 or 2 ticks in turn, so it meets different leftovers.
        letTicksPass(cycle % 3);
        // Had a removal left TimerHandler in place, the next install would save it as the old
        // handler and the tick would chain to itself.
        ASSERT_EQ(OldTimerHandler, platform::systemClock) << "cycle " << cycle;
        DeinitTimer();
        ASSERT_TRUE(removed()) << "cycle " << cycle;
    }
    // A tick installed after all that still counts and chains as the first did.
    const std::int64_t clock = platform::systemClockTicks();
    InitTimer(100);
    letTicksPass(100);
    EXPECT_EQ(Counter, 100);
    EXPECT_EQ(platform::systemClockTicks() - clock, 18);
    DeinitTimer();
}

TEST_F(Timer, OdotaTikitSleepsUntilTheCountReachesItsTarget) {
    installTick();
    // Drops the tick installTick has counted, so that seven waits are needed to reach 7.
    Counter = 0;
    int waits = 0;
    ScreenDriver driver;
    driver.atEveryWait = [&waits](headless::Wait wait) {
        EXPECT_EQ(wait, headless::Wait::Tick);
        ++waits;
    };
    driver.install();
    waitTicks(7);
    EXPECT_EQ(Counter, 7);
    EXPECT_EQ(waits, 7);
    // The argument is a value for Counter to reach, not a number of further ticks: Counter is
    // already 7, so this returns without a wait.
    waitTicks(3);
    EXPECT_EQ(waits, 7);
    DeinitTimer();
}

TEST_F(Timer, TheEndOfTheProgramRemovesTheTick) {
    installTick();
    // The headless backend throws where a program would end, so the test can go on and look at the
    // timer. DeinitTimer is not called here: the exit itself must remove the tick.
    EXPECT_THROW(platform::exitProgram(3), headless::ProgramEnded);
    EXPECT_TRUE(removed());
}

}  // namespace
