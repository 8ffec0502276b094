// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The machine core on a backend that records what it is asked: what it
// shows, how long it sleeps, the tones it plays.
#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/headless/backend.h"
#include "platform/machine/changes.h"
#include "support/printers.h"

namespace {

using platform::Clocks;
using platform::Rect;
using platform::Wait;
using platform::machine::FrameChanges;
using platform::machine::kWholeFrame;

// What changed from `before` to `after`, as the core hands it to the video.
std::vector<Rect> changedRects(const std::uint8_t* before, const std::uint8_t* after) {
    // copyOver writes into its second argument, so the comparison runs on a copy. The caller's
    // `before` stays as it was and can serve the next comparison.
    std::vector<std::uint8_t> copy(before, before + platform::kScreenBytes);
    FrameChanges changes;
    changes.copyOver(after, copy.data());
    std::vector<Rect> bands;
    changes.bands(bands);
    return bands;
}

// Reading the bands leaves the gathered changes in place; only clear() forgets them, so a test can
// look more than once.
std::vector<Rect> bandsOf(const FrameChanges& changes) {
    std::vector<Rect> bands;
    changes.bands(bands);
    return bands;
}

// One call of Recorder::sleep. An empty deadline means that no time limit was given. Equality
// covers both fields, so a test can compare the whole list of sleeps, their number and order
// included.
struct Sleep {
    Wait wait;
    std::optional<Clocks> deadline;
    friend bool operator==(const Sleep&, const Sleep&) = default;
    // GoogleTest finds this by argument-dependent lookup, and a failed comparison then prints
    // readable sleeps instead of raw bytes.
    friend void PrintTo(const Sleep& sleep, std::ostream* os) {
        *os << testing::PrintToString(sleep.wait) << " until ";
        if (sleep.deadline) *os << *sleep.deadline;
        else *os << "input";
    }
};

// All four parts of a backend in one object, so that time, pictures, tones and keys can be checked
// against one another. Nothing here really waits: a sleep only moves `time` or queues a key, and
// the next pump hands that key to the machine.
class Recorder final : public platform::Clock, public platform::Video, public platform::Sound, public platform::Input {
public:
    // In timer clocks. It stands still unless a sleep has a deadline or a test moves it by hand to
    // play a late return.
    Clocks time = 0;
    // What each sleep does: by default time moves to the deadline.
    std::vector<Sleep> sleeps;
    // One entry for each showFrame, holding its rectangles. An empty entry is a frame shown with
    // nothing changed, which differs from no entry at all.
    std::vector<std::vector<Rect>> frames;
    int texts = 0;
    std::vector<int> tones;
    bool hide = false;
    // Keys that have come but that the machine has not seen; they stay here until a pump.
    std::vector<platform::key::KeyCodes> pending;

    Clocks now() override { return time; }
    Clocks nextRetrace(Clocks at) override { return at + 1000; }
    // A wait for a key always gets one: without the 'k' queued here, a readKey with no key at hand
    // would have nothing to end it. A key wait with a deadline both moves the time and queues the
    // key.
    void sleep(Wait wait, std::optional<Clocks> deadline) override {
        sleeps.push_back({wait, deadline});
        if (deadline) time = *deadline;
        if (wait == Wait::Key) pending.push_back(platform::key::character('k'));
    }
    std::int64_t wallClockSeconds() override { return 7; }
    void wake() override {}
    // The span only views the caller's rectangles, so they are copied to be compared after the
    // call.
    void showFrame(const std::uint8_t*, const std::uint8_t*, std::span<const Rect> changed) override {
        frames.emplace_back(changed.begin(), changed.end());
    }
    void showText(const platform::TextConsole&, const platform::ConsoleFont&, bool) override { ++texts; }
    bool hidden() override { return hide; }
    void tone(int hz) override { tones.push_back(hz); }
    std::vector<platform::Pump> pumps;
    // Pending keys are handed over whatever the reason for the pump. The list is cleared
    // afterwards, so that each key is delivered once.
    void pump(platform::InputSink& sink, platform::Pump why) override {
        pumps.push_back(why);
        for (const auto& codes : pending) sink.pressKey(codes);
        pending.clear();
    }
};

struct Ended {
    int status;
};
// The machine's end function must not return. Throwing meets that without ending the test process,
// and carries the status out to the test's catch.
[[noreturn]] void endByThrowing(int status) { throw Ended{status}; }

class MachineCore : public ::testing::Test {
protected:
    void SetUp() override {
        platform::machine::start(platform::backendOf(backend, endByThrowing));
        platform::setGraphicsMode();
    }
    // The game's own machine for every other test.
    void TearDown() override { headless::reset(); }

    // TearDown runs before the fixture's members are destroyed, so the machine is reset while this
    // object still lives.
    Recorder backend;
    std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(platform::kScreenBytes, 0);
};

TEST(ChangedRects, AreBandsOfChangedRowsAsWideAsTheirChanges) {
    std::vector<std::uint8_t> before(platform::kScreenBytes, 0);
    // Each call starts afresh from `before`, so the cases don't add up. Pixel (10, 5) is byte 5 *
    // 320 + 10 = 1610.
    const auto after = [&](std::initializer_list<std::pair<int, int>> pixels) {
        std::vector<std::uint8_t> frame = before;
        for (const auto& [x, y] : pixels) frame[y * platform::kScreenWidth + x] = 1;
        return changedRects(before.data(), frame.data());
    };
    EXPECT_TRUE(after({}).empty());
    // A rectangle is x, y, width and height, so a lone pixel is 1 by 1.
    EXPECT_EQ(after({{0, 0}}), (std::vector<Rect>{{0, 0, 1, 1}}));
    // The very last byte, 199 * 320 + 319 = 63999: the comparison has to reach the end of the
    // frame.
    EXPECT_EQ(after({{319, 199}}), (std::vector<Rect>{{319, 199, 1, 1}}));
    // Neighbouring rows join, their widths too; a row between keeps them apart.
    EXPECT_EQ(after({{10, 5}, {40, 6}}), (std::vector<Rect>{{10, 5, 31, 2}}));
    EXPECT_EQ(after({{10, 5}, {40, 7}}), (std::vector<Rect>{{10, 5, 1, 1}, {40, 7, 1, 1}}));
    EXPECT_EQ(after({{0, 3}, {319, 3}}), (std::vector<Rect>{{0, 3, 320, 1}}));
    // Rows are compared a word at a time: changes on either side of a word's edge.
    EXPECT_EQ(after({{7, 9}, {8, 9}}), (std::vector<Rect>{{7, 9, 2, 1}}));
    EXPECT_EQ(after({{311, 2}, {312, 2}}), (std::vector<Rect>{{311, 2, 2, 1}}));
    // Both changes lie within one eight-byte word, at its first and last byte, so the edges must
    // be found to the byte and not rounded to words.
    EXPECT_EQ(after({{8, 4}, {15, 4}}), (std::vector<Rect>{{8, 4, 8, 1}}));
    std::vector<std::uint8_t> all(platform::kScreenBytes, 9);
    EXPECT_EQ(changedRects(before.data(), all.data()), (std::vector<Rect>{kWholeFrame}));
}

TEST(FrameChanges, GatherOverFramesUntilClearedAndCopyOverMakesTheCopyTheFrame) {
    std::vector<std::uint8_t> copy(platform::kScreenBytes, 0);
    std::vector<std::uint8_t> frame = copy;
    FrameChanges changes;
    frame[10 * platform::kScreenWidth + 20] = 5;
    changes.copyOver(frame.data(), copy.data());
    frame[11 * platform::kScreenWidth + 30] = 6;
    // Changed and changed back: still shown again, as it may not be what is shown.
    frame[150 * platform::kScreenWidth] = 7;
    changes.copyOver(frame.data(), copy.data());
    frame[150 * platform::kScreenWidth] = 0;
    // The pixel in row 150 has gone 0, 7, 0 and equals its first value again, yet its band stays:
    // a later copy adds changes and never takes one back.
    changes.copyOver(frame.data(), copy.data());
    EXPECT_EQ(copy, frame);
    // Columns 20 and 30 in adjoining rows make one band, 30 - 20 + 1 = 11 wide and 2 high.
    EXPECT_EQ(bandsOf(changes), (std::vector<Rect>{{20, 10, 11, 2}, {0, 150, 1, 1}}));
    changes.clear();
    EXPECT_TRUE(bandsOf(changes).empty());
    // The copy already equals the frame, so nothing new is gathered after the clear.
    changes.copyOver(frame.data(), copy.data());
    EXPECT_TRUE(bandsOf(changes).empty());
}

TEST_F(MachineCore, ShowsOnlyWhatChangedAndAllAfterAPaletteChange) {
    platform::present(frame.data());
    frame[5 * platform::kScreenWidth + 7] = 3;
    platform::present(frame.data());
    platform::present(frame.data());
    const std::uint8_t grey[3] = {20, 20, 20};
    platform::setPaletteEntry(3, grey[0], grey[1], grey[2]);
    // No present follows the palette change, so the fourth frame must come without one. It is
    // whole because a palette entry can colour pixels anywhere, though no index changed.
    platform::keyWaiting();
    // The same frame again is shown with nothing changed.
    EXPECT_EQ(backend.frames, (std::vector<std::vector<Rect>>{{kWholeFrame}, {{7, 5, 1, 1}}, {}, {kWholeFrame}}));
    EXPECT_EQ(std::memcmp(platform::machine::presentedFrame(), frame.data(), frame.size()), 0);
}

TEST_F(MachineCore, AHiddenWindowIsShownWhatChangedOnceItShowsAgain) {
    platform::present(frame.data());
    backend.hide = true;
    frame[0] = 1;
    platform::present(frame.data());
    frame[platform::kScreenBytes - 1] = 1;
    platform::present(frame.data());
    // Only the frame presented before hiding has reached the video.
    EXPECT_EQ(backend.frames.size(), 1u);
    backend.hide = false;
    // Nothing new is presented here; the look at the keys is enough to show what was held back.
    // Both hidden frames count, so the first and the last pixel come out together.
    platform::keyWaiting();
    EXPECT_EQ(backend.frames.back(), (std::vector<Rect>{{0, 0, 1, 1}, {319, 199, 1, 1}}));
    platform::machine::input().repaintAll();
    platform::keyWaiting();
    EXPECT_EQ(backend.frames.back(), (std::vector<Rect>{kWholeFrame}));
}

TEST_F(MachineCore, AnInterruptWaitSleepsOnceUntilItsLastInterruptAndDeliversEveryOne) {
    // The handler is a plain function pointer, so its lambda can't capture and the counter has to
    // be static. It is set to zero by hand because a static outlives one run of the test.
    static int calls;
    calls = 0;
    platform::setTimerHandler([] { ++calls; });
    platform::setTimerDivisor(11931);
    // Interrupts come 11931 clocks apart, so the eleventh is due at 131241. One sleep goes
    // straight there, and the ten before it are delivered on waking.
    platform::waitInterrupts(11);
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(backend.sleeps, (std::vector<Sleep>{{Wait::Tick, 11 * 11931}}));
    // Late: what fell due meanwhile is delivered, and counts towards the wait.
    backend.time += 3 * 11931;
    // Three interrupts are already due and two are asked for. All three are delivered, 11 + 3 =
    // 14, and no second sleep is needed.
    platform::waitInterrupts(2);
    EXPECT_EQ(calls, 14);
    EXPECT_EQ(backend.sleeps.size(), 1u);
}

TEST_F(MachineCore, AKeyWaitSleepsWithoutADeadline) {
    // No key is pending, so readKey has to sleep; the Recorder queues 'k' during that sleep.
    EXPECT_EQ(platform::readKey(), 'k');
    EXPECT_EQ(backend.sleeps, (std::vector<Sleep>{{Wait::Key, std::nullopt}}));
}

TEST_F(MachineCore, OnlyALookAtTheKeysAsksTheBackendForEveryKeyThatCame) {
    using platform::Pump;
    platform::present(frame.data());
    platform::waitInterrupts(1);
    platform::waitRetrace();
    // The expected list takes its length from the record, so this checks the reason of each pump
    // and leaves their number open.
    EXPECT_EQ(backend.pumps, std::vector<Pump>(backend.pumps.size(), Pump::CatchingUp));
    backend.pumps.clear();
    platform::keyWaiting();
    EXPECT_EQ(platform::readKey(), 'k');
    EXPECT_EQ(backend.pumps, std::vector<Pump>(backend.pumps.size(), Pump::ForKeys));
    EXPECT_GE(backend.pumps.size(), 3u) << "keyWaiting, then readKey before and after its sleep";
}

TEST_F(MachineCore, ARetraceWaitSleepsUntilTheRetrace) {
    backend.time = 500;
    platform::waitRetrace();
    EXPECT_EQ(backend.sleeps, (std::vector<Sleep>{{Wait::Retrace, 1500}}));
}

TEST_F(MachineCore, TheSpeakerIsToldOnlyOfChanges) {
    platform::sound(1000);
    platform::sound(1000);
    platform::sound(0);
    platform::sound(0);
    EXPECT_EQ(backend.tones, (std::vector<int>{1000, 0}));
}

TEST_F(MachineCore, AQuitRequestRunsTheHookOnceAndEndsWithStatus0) {
    static int hookRuns;
    hookRuns = 0;
    platform::setQuitHook([] {
        ++hookRuns;
        // A second request while the first is under way is let be.
        platform::machine::input().requestQuit();
    });
    // A divisor other than 0, so that the check after the end can tell that the timer was put
    // back.
    platform::setTimerDivisor(11931);
    try {
        platform::machine::input().requestQuit();
        FAIL() << "the run went on";
    } catch (const Ended& ended) {
        EXPECT_EQ(ended.status, 0);
    }
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(platform::timerDivisor(), 0) << "the timer is put back first";
}

TEST_F(MachineCore, ASwitchedSettingIsKeptAtOnceOnlyWhereTheBackendAsks) {
    static int hookRuns;
    hookRuns = 0;
    platform::setQuitHook([] { ++hookRuns; });
    platform::settingsChanged();
    EXPECT_EQ(hookRuns, 0) << "the window keeps its settings when it closes";

    // Starts the machine again on the same Recorder, this time with keepsSettingsAtOnce set.
    platform::machine::start({.clock = &backend,
                              .video = &backend,
                              .sound = &backend,
                              .input = &backend,
                              .end = endByThrowing,
                              .keepsSettingsAtOnce = true});
    platform::setQuitHook([] { ++hookRuns; });
    platform::settingsChanged();
    platform::settingsChanged();
    // Had the run ended, endByThrowing would have thrown out of the test.
    EXPECT_EQ(hookRuns, 2) << "the hook keeps each switch, and the run goes on";
    // With no hook set, a switched setting has nothing to call and the count stays.
    platform::setQuitHook(nullptr);
    platform::settingsChanged();
    EXPECT_EQ(hookRuns, 2);
}

// Work in virtual time asks the backend nothing (no sleep, frame, tone or
// look at the keys), waits without waiting, reads Esc for a key, and leaves
// the machine as it found it, the running screen's timer going on.
TEST_F(MachineCore, WorkInVirtualTimeAsksTheBackendNothingAndLeavesTheMachineAsItWas) {
    static int outerCalls, innerCalls;
    outerCalls = innerCalls = 0;
    const platform::InterruptHandler outer = [] { ++outerCalls; };
    platform::setTimerHandler(outer);
    platform::setTimerDivisor(11931);
    platform::sound(440);
    std::fill(frame.begin(), frame.end(), 7);
    platform::present(frame.data());
    platform::setPaletteEntry(1, 10, 20, 30);
    // Goes straight into the machine's input and not through `pending`, so the key is already
    // typed ahead when virtual time begins.
    platform::machine::input().pressKey(platform::key::character('q'));
    const int presented = platform::machine::framesPresented();
    // A copy, since palette() points at the machine's own bytes and the work below changes them.
    const std::vector<std::uint8_t> palette(platform::machine::palette(),
                                            platform::machine::palette() + platform::kPaletteBytes);
    // Counted after the preparations, so that the comparisons below measure only the work in
    // virtual time.
    const std::size_t sleeps = backend.sleeps.size(), frames = backend.frames.size(), tones = backend.tones.size(),
                      pumps = backend.pumps.size();
    const Clocks time = backend.time;
    bool nested = false;
    platform::runInVirtualTime([&] {
        // The 'q' typed ahead is not seen in here; it is read after the work is done.
        EXPECT_FALSE(platform::keyWaiting());
        EXPECT_EQ(platform::readKey(), platform::key::kEsc);
        EXPECT_EQ(platform::timerDivisor(), 0);
        platform::setTimerHandler([] { ++innerCalls; });
        platform::setTimerDivisor(11931);
        // On the backend's clock this would take 1000 * 11931 clocks, yet backend.time must not
        // move.
        platform::waitInterrupts(1000);
        platform::waitRetrace();
        // From here the work changes the mode, palette, frame and speaker, each to something other
        // than what was set outside, so that a missed restore would show.
        platform::setGraphicsMode();
        platform::setPaletteEntry(1, 0, 0, 0);
        const std::vector<std::uint8_t> other(platform::kScreenBytes, 9);
        platform::present(other.data());
        platform::sound(1000);
        // Virtual time may be entered again from within; the inner work runs too.
        platform::runInVirtualTime([&] { nested = true; });
    });
    EXPECT_TRUE(nested);
    EXPECT_EQ(innerCalls, 1000);
    EXPECT_EQ(outerCalls, 0);
    EXPECT_EQ(backend.sleeps.size(), sleeps);
    EXPECT_EQ(backend.frames.size(), frames);
    EXPECT_EQ(backend.tones.size(), tones);
    EXPECT_EQ(backend.pumps.size(), pumps);
    EXPECT_EQ(backend.time, time);
    EXPECT_EQ(platform::timerDivisor(), 11931);
    EXPECT_EQ(platform::timerHandler(), outer);
    EXPECT_EQ(platform::machine::speakerHz(), 440);
    EXPECT_EQ(platform::machine::framesPresented(), presented);
    EXPECT_EQ(std::memcmp(platform::machine::presentedFrame(), frame.data(), frame.size()), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(platform::machine::palette(),
                                        platform::machine::palette() + platform::kPaletteBytes),
              palette);
    EXPECT_EQ(platform::readKey(), 'q') << "the key typed ahead is still there";
    backend.time += 2 * 11931;
    // Waits for no interrupt but still delivers those already due: two periods have passed, so two
    // calls.
    platform::waitInterrupts(0);
    EXPECT_EQ(outerCalls, 2) << "the screen's timer goes on as before";
}

// The run ended inside virtual time ends on the machine it ran on before.
TEST_F(MachineCore, AnEndInVirtualTimeEndsTheRunOnTheMachineAsItWas) {
    platform::sound(440);
    try {
        // The end function throws out of the work, so runInVirtualTime never returns normally; the
        // machine must be restored on this path too.
        platform::runInVirtualTime([] { platform::exitProgram(3); });
        FAIL() << "the run went on";
    } catch (const Ended& ended) {
        EXPECT_EQ(ended.status, 3);
    }
    EXPECT_EQ(platform::machine::speakerHz(), 440);
    const std::size_t sleeps = backend.sleeps.size();
    // A wait in virtual time would add no sleep, so one more sleep shows that the backend's clock
    // is in use.
    platform::waitInterrupts(1);
    EXPECT_EQ(backend.sleeps.size(), sleeps + 1) << "time is the backend's again";
}

TEST_F(MachineCore, TextModeShowsTheConsoleAndBlinkingWakesTheWait) {
    platform::setTextMode();
    // The high bit of the attribute makes the text blink, which gives the key wait below its
    // deadline.
    platform::textColor(0x8F);
    platform::consoleWrite("vilkkuu");
    // Serves the first readKey without a sleep. The second finds no key and has to wait.
    backend.pending.push_back(platform::key::character('x'));
    platform::readKey();
    platform::readKey();
    EXPECT_GE(backend.texts, 1);
    // The second read sleeps until the blink turns, then the key comes.
    ASSERT_EQ(backend.sleeps.size(), 1u);
    EXPECT_EQ(backend.sleeps[0].wait, Wait::Key);
    // Time starts at 0, so the deadline is 270 thousandths of a second, counted in timer clocks.
    EXPECT_EQ(backend.sleeps[0].deadline, platform::kTimerInputHz * 270 / 1000);
}

}  // namespace
