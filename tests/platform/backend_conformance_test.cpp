// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the machine core asks of every backend (platform/machine/backend.h),
// run against each backend there is: the headless machine, and the window
// under SDL's dummy drivers. A new backend adds its row to kBackends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "platform/common/console_render.h"
#include "platform/headless/backend.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/sdl/backend.h"

namespace {

using platform::Clocks;
using platform::Rect;
using platform::Wait;

constexpr Clocks kTick = platform::kTimerInputHz / 100;
constexpr Clocks kRetracePeriod = platform::kTimerInputHz / platform::kRetraceHz;
// A wait the core repeats until its deadline has passed; far more sleeps
// than any backend needs for one tick means it does not sleep to deadlines.
constexpr int kSleepsForATick = 1000;

struct BackendUnderTest {
    const char* name;
    // Starts the backend (not the core) and gives its parts.
    std::function<platform::Backend()> start;
    std::function<void()> stop;
};

const BackendUnderTest kBackends[] = {
    {"Headless",
     [] {
         headless::reset();
         // The virtual time passes by a tick whatever the game waits for.
         headless::setDriver([](Wait) { headless::advanceTick(); });
         return headless::parts();
     },
     [] { headless::reset(); }},
    {"SdlDummyDrivers",
     [] {
         setenv("SDL_VIDEODRIVER", "dummy", 1);
         setenv("SDL_AUDIODRIVER", "dummy", 1);
         if (!sdl::startMachine()) ADD_FAILURE() << "the window does not open under SDL's dummy drivers";
         return sdl::parts();
     },
     [] {
         sdl::stopMachine();
         headless::reset();
     }},
};

void PrintTo(const BackendUnderTest& backend, std::ostream* os) { *os << backend.name; }

// What the core takes from input.
class Sink final : public platform::InputSink {
public:
    std::vector<platform::key::KeyCodes> keys;
    int quits = 0;
    void pressKey(platform::key::KeyCodes codes) override { keys.push_back(codes); }
    void requestQuit() override { ++quits; }
    void repaintAll() override {}
};

struct Ended {
    int status;
};
[[noreturn]] void endByThrowing(int status) { throw Ended{status}; }

int interrupts = 0;
void countInterrupt() { ++interrupts; }

class BackendConformance : public ::testing::TestWithParam<BackendUnderTest> {
protected:
    void SetUp() override { parts = GetParam().start(); }
    void TearDown() override { GetParam().stop(); }

    // Sleeps as the core does until the deadline has passed; the sleeps it took.
    int sleepUntil(Wait wait, Clocks deadline) {
        int sleeps = 0;
        while (parts.clock->now() < deadline && sleeps < kSleepsForATick) {
            parts.clock->sleep(wait, deadline);
            ++sleeps;
        }
        return sleeps;
    }

    platform::Backend parts;
};

TEST_P(BackendConformance, HasEveryPartTheCoreCalls) {
    EXPECT_NE(parts.clock, nullptr);
    EXPECT_NE(parts.video, nullptr);
    EXPECT_NE(parts.sound, nullptr);
    EXPECT_NE(parts.input, nullptr);
    EXPECT_NE(parts.end, nullptr);
}

TEST_P(BackendConformance, ClockNeverRunsBackAndGivesSeventyRetracesASecond) {
    Clocks before = parts.clock->now();
    for (int i = 0; i < 100; ++i) {
        const Clocks now = parts.clock->now();
        ASSERT_GE(now, before);
        before = now;
    }
    const Clocks from = parts.clock->now();
    Clocks retrace = parts.clock->nextRetrace(from);
    EXPECT_GT(retrace, from);
    EXPECT_LE(retrace - from, kRetracePeriod + kTick) << "the next retrace lies beyond the next but one";
    int retraces = 0;
    for (; retrace <= from + platform::kTimerInputHz; ++retraces) {
        const Clocks next = parts.clock->nextRetrace(retrace);
        ASSERT_GT(next, retrace);
        retrace = next;
    }
    EXPECT_NEAR(retraces, platform::kRetraceHz, 1);
}

TEST_P(BackendConformance, EveryKindOfSleepEndsByItsDeadline) {
    for (Wait wait : {Wait::Tick, Wait::Retrace, Wait::Key}) {
        const Clocks deadline = parts.clock->now() + kTick;
        EXPECT_LT(sleepUntil(wait, deadline), kSleepsForATick) << "wait " << static_cast<int>(wait);
        EXPECT_GE(parts.clock->now(), deadline);
    }
}

TEST_P(BackendConformance, AWakeEndsTheNextSleepWithoutADeadline) {
    // The stop signals' watcher calls it from its own thread; before the
    // sleep it must not be lost either.
    parts.clock->wake();
    parts.clock->sleep(Wait::Key, std::nullopt);
    Sink sink;
    parts.input->pump(sink, platform::Pump::ForKeys);
    EXPECT_TRUE(sink.keys.empty());
    EXPECT_EQ(sink.quits, 0);
}

TEST_P(BackendConformance, WallClockIsTheTimeOfDayInSeconds) {
    const std::int64_t seconds = parts.clock->wallClockSeconds();
    EXPECT_GT(seconds, 1577836800) << "before 2020";
    EXPECT_LT(seconds, 4102444800) << "after 2100";
}

TEST_P(BackendConformance, InputWithNothingComeGivesNoKeyAndNoQuit) {
    Sink sink;
    for (platform::Pump why : {platform::Pump::ForKeys, platform::Pump::CatchingUp, platform::Pump::ForKeys}) {
        parts.input->pump(sink, why);
    }
    EXPECT_TRUE(sink.keys.empty());
    EXPECT_EQ(sink.quits, 0);
}

TEST_P(BackendConformance, VideoTakesWholeFramesTheirEdgesNothingChangedAndText) {
    std::vector<std::uint8_t> frame(platform::kScreenBytes);
    for (int i = 0; i < platform::kScreenBytes; ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> palette(platform::kPaletteBytes);
    for (int i = 0; i < platform::kPaletteBytes; ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    const Rect whole{0, 0, platform::kScreenWidth, platform::kScreenHeight};
    const Rect edges[] = {{0, 0, 1, 1},
                          {platform::kScreenWidth - 1, platform::kScreenHeight - 1, 1, 1},
                          {0, platform::kScreenHeight - 3, platform::kScreenWidth, 3}};
    parts.video->hidden();
    parts.video->showFrame(frame.data(), palette.data(), {&whole, 1});
    parts.video->showFrame(frame.data(), palette.data(), edges);
    parts.video->showFrame(frame.data(), palette.data(), {});

    platform::TextConsole console;
    console.setColour(0x8C);
    console.write("vilkkuu\r\n");
    const platform::ConsoleFont font(parts.consoleFont);
    parts.video->showText(console, font, true);
    parts.video->showText(console, font, false);
    parts.video->showFrame(frame.data(), palette.data(), {&whole, 1});
}

TEST_P(BackendConformance, SoundTakesTonesAndSilence) {
    for (int hz : {440, 2000, 0, 0, 37, 0}) parts.sound->tone(hz);
}

TEST_P(BackendConformance, ConsoleFontIsNoneOrAnEightBySixteenPsf) {
    if (parts.consoleFont.empty()) return;
    EXPECT_TRUE(platform::ConsoleFont(parts.consoleFont).loaded());
}

// The core on the backend: every kind of wait ends, the tick is delivered
// at its rate, and nothing the game does asks more of the backend.
TEST_P(BackendConformance, RunsTheCore) {
    platform::Backend throwing = parts;
    throwing.end = endByThrowing;
    platform::machine::start(throwing);

    platform::setGraphicsMode();
    std::vector<std::uint8_t> frame(platform::kScreenBytes, 3);
    platform::present(frame.data());
    std::vector<std::uint8_t> palette(platform::kPaletteBytes, 40);
    platform::setPalette(palette.data());
    platform::waitRetrace();
    frame[platform::kScreenBytes - 1] = 9;
    platform::present(frame.data());

    interrupts = 0;
    platform::setTimerHandler(countInterrupt);
    platform::setTimerDivisor(static_cast<std::uint16_t>(kTick));
    platform::waitInterrupts(3);
    EXPECT_GE(interrupts, 3);

    platform::sound(440);
    EXPECT_FALSE(platform::keyWaiting());
    platform::sound(0);
    platform::setTextMode();
    platform::textColor(0x8E);
    platform::consoleWrite("loppu\r\n");
    platform::waitInterrupts(1);

    try {
        platform::exitProgram(3);
    } catch (const Ended& ended) {
        EXPECT_EQ(ended.status, 3);
    }
    EXPECT_EQ(platform::timerDivisor(), 0) << "the timer is put back before the backend ends the run";
}

// A backend that takes the stop signals: one ends a key wait as a quit does,
// the hook run and the status 0.
TEST_P(BackendConformance, AStopSignalEndsAKeyWaitAsAQuitDoes) {
    if (parts.stopSignals == nullptr) GTEST_SKIP() << "takes no stop signals";
    platform::Backend throwing = parts;
    throwing.end = endByThrowing;
    platform::machine::start(throwing);
    int hookRuns = 0;
    platform::setQuitHook([&hookRuns] { ++hookRuns; });
    // To this process alone; its watcher takes it.
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    try {
        platform::readKey();
        FAIL() << "the key wait went on";
    } catch (const Ended& ended) {
        EXPECT_EQ(ended.status, 0);
    }
    EXPECT_EQ(hookRuns, 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendConformance, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
