// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The headless machine: the frame seen through the palette, retraces 70 a
// second in 10 ms ticks, the timer interrupt, keys, the speaker's record,
// the wall clock, the end of the program and a fresh start.
#include <cstring>
#include <utility>
#include <vector>

#include "platform/headless/backend.h"
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "support/game_test.h"
#include "support/printers.h"

namespace {

using testing_support::GameTest;
using Log = std::vector<std::pair<std::int64_t, int>>;

using Headless = GameTest;

// A frame holds one palette index per pixel, so a single value gives a screen of one colour, and
// one changed byte stands out against it.
std::vector<std::uint8_t> frameOf(std::uint8_t value) {
    return std::vector<std::uint8_t>(platform::kScreenBytes, value);
}

// The screen picture's pixel at x, y.
std::vector<int> rgbAt(const platform::machine::Picture& image, int x, int y) {
    // The picture is packed row by row with three bytes a pixel: in a picture 320 wide, (1, 1)
    // starts at byte (320 + 1) * 3 = 963. There is no bounds check, so x and y must lie inside the
    // picture.
    const std::uint8_t* p = image.rgb.data() + (y * image.width + x) * 3;
    return {p[0], p[1], p[2]};
}

TEST_F(Headless, ScreenshotShowsThePresentedFrameThroughThePalette) {
    platform::setGraphicsMode();
    std::vector<std::uint8_t> frame = frameOf(5);
    // Index 321 is 1 * 320 + 1, the pixel at (1, 1). It is off the diagonal of neither axis, so a
    // picture with a wrong row length would show the odd pixel elsewhere.
    frame[321] = 6;
    platform::present(frame.data());
    // The entries are set after the frame is presented, so the picture has to look colours up when
    // it is taken. For entry 5, 63 gives 252 | 3 = 255 and 32 gives 128 | 2 = 130; for entry 6, 16
    // gives 64 | 1 = 65.
    platform::setPaletteEntry(5, 63, 0, 32);
    platform::setPaletteEntry(6, 1, 16, 62);
    const platform::machine::Picture image = headless::screenPicture();
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    ASSERT_EQ(image.rgb.size(), 320u * 200 * 3);
    // A component c shows as (c << 2) | (c >> 4): 0-63 spread over 0-255.
    EXPECT_EQ(rgbAt(image, 0, 0), (std::vector<int>{255, 0, 130}));
    EXPECT_EQ(rgbAt(image, 1, 1), (std::vector<int>{4, 65, 251}));
    EXPECT_EQ(rgbAt(image, 319, 199), (std::vector<int>{255, 0, 130}));
}

TEST_F(Headless, APaletteChangeShowsOnTheFrameAlreadyPresented) {
    platform::setGraphicsMode();
    platform::present(frameOf(9).data());
    platform::setPaletteEntry(9, 10, 20, 30);
    // The count is taken before the second palette change and compared at the end: neither
    // changing the palette nor taking a picture may count as a presented frame.
    const int presented = headless::framesPresented();
    EXPECT_EQ(rgbAt(headless::screenPicture(), 100, 100), (std::vector<int>{40, 81, 121}));
    std::vector<std::uint8_t> black(768, 0);
    platform::setPalette(black.data());
    EXPECT_EQ(rgbAt(headless::screenPicture(), 100, 100), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(headless::framesPresented(), presented);
}

TEST_F(Headless, PresentKeepsACopyOfTheFrame) {
    std::vector<std::uint8_t> frame = frameOf(3);
    platform::present(frame.data());
    // The size stays the same, so the vector writes the 4s into the very storage that was
    // presented. A machine that kept only the pointer would now show 4s.
    frame.assign(frame.size(), 4);
    EXPECT_EQ(std::vector<std::uint8_t>(headless::presentedFrame(),
                                        headless::presentedFrame() + platform::kScreenBytes),
              frameOf(3));
    EXPECT_EQ(headless::framesPresented(), 1);
}

TEST_F(Headless, PaletteRegistersKeepSixBitsAndTheLowEightBitsOfTheIndex) {
    // Each argument goes beyond what the registers hold, except the last: index 258 & 255 is 2, 71
    // & 63 is 7, and 255 & 63 is 63. Entry 2 starts at byte 2 * 3 = 6 of the palette.
    platform::setPaletteEntry(256 + 2, 64 + 7, 255, 63);
    const std::uint8_t* shown = headless::palette();
    EXPECT_EQ((std::vector<int>{shown[6], shown[7], shown[8]}), (std::vector<int>{7, 63, 63}));
    EXPECT_EQ(shown[0], 0);
}

TEST_F(Headless, TextModeClearsTheConsoleAndIsWhatTheScreenshotShows) {
    platform::setGraphicsMode();
    // Written while graphics are still on, so that the change of mode has both text and a moved
    // cursor to clear.
    platform::consoleWrite("kirjoitettu");
    platform::setTextMode();
    EXPECT_FALSE(headless::graphicsMode());
    EXPECT_EQ(headless::console().cell(0, 0).character, ' ');
    EXPECT_EQ(headless::console().cursorColumn(), 0);
    const platform::machine::Picture image = headless::screenPicture();
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 400);
    // Every byte is zero: a cleared console draws neither a character nor a lit cursor.
    EXPECT_EQ(image.rgb, std::vector<std::uint8_t>(640u * 400 * 3, 0));
}

TEST_F(Headless, RetracesCome70TimesASecond) {
    std::vector<std::int64_t> ends;
    // With ten ticks to every seven retraces, retrace k ends its wait at k * 10 / 7 rounded up: k
    // = 1 gives 1.43, so tick 2, and k = 8 gives 11.43, so tick 12. Rounding each retrace from the
    // start, not from the last wait, keeps the seventieth at tick 100 exactly.
    for (int i = 0; i < 70; ++i) {
        platform::waitRetrace();
        ends.push_back(headless::tick());
    }
    // Retrace k starts at k / 70 s; the wait ends with the first tick at or after it.
    EXPECT_EQ(std::vector<std::int64_t>(ends.begin(), ends.begin() + 8),
              (std::vector<std::int64_t>{2, 3, 5, 6, 8, 9, 10, 12}));
    EXPECT_EQ(ends.back(), 100);
}

TEST_F(Headless, ARetraceWaitAlwaysWaitsForTheNextOne) {
    for (int i = 0; i < 10; ++i) headless::advanceTick();
    // Retrace 7 starts exactly at tick 10: it is in progress, so the wait is for retrace 8.
    platform::waitRetrace();
    // Retrace 8 starts at 80 / 7 = 11.43 ticks. A wait that accepted the retrace in progress would
    // have returned at tick 10.
    EXPECT_EQ(headless::tick(), 12);
}

TEST_F(Headless, RetraceWaitsTellTheDriver) {
    std::vector<headless::Wait> waits;
    // The driver is called once for each sleep and has to move the time itself. The first retrace
    // falls in tick 2, which takes two sleeps; one interrupt at a divisor of one tick takes one
    // more.
    headless::setDriver([&waits](headless::Wait wait) {
        waits.push_back(wait);
        headless::advanceTick();
    });
    platform::waitRetrace();
    platform::setTimerDivisor(static_cast<std::uint16_t>(headless::kClocksPerTick));
    platform::waitInterrupts(1);
    EXPECT_EQ(waits,
              (std::vector<headless::Wait>{headless::Wait::Retrace, headless::Wait::Retrace, headless::Wait::Tick}));
}

TEST_F(Headless, InterruptWaitsLastUntilThatManyInterruptsCame) {
    // The system clock's 18.2 a second: the first interrupt falls in tick 6.
    platform::waitInterrupts(1);
    // Divisor 0 counts as 65536 clocks. Five ticks make 59655 clocks, which is too few; six make
    // 71586.
    EXPECT_EQ(headless::tick(), 6);
    EXPECT_EQ(platform::systemClockTicks(), 1);
    platform::setTimerDivisor(static_cast<std::uint16_t>(headless::kClocksPerTick));
    platform::waitInterrupts(3);
    EXPECT_EQ(headless::tick(), 9);
    // Waiting for no interrupts returns at once, without a sleep, so the tick stands still.
    platform::waitInterrupts(0);
    EXPECT_EQ(headless::tick(), 9);
}

// The handler takes no argument that could carry a counter, so the count lives here and is shared
// by the parameterised cases. Each case must zero it first.
std::int64_t handlerRuns = 0;
void countingHandler() { ++handlerRuns; }

// The expected count is ticks * 11931 / divisor rounded down, with divisor 0 taken as 65536. So
// 100 ticks give 1193100 / 65536 = 18, and 9 ticks at 23862, two ticks an interrupt, give 4.
// Divisor 1 asks for 11931 interrupts within a single tick.
struct InterruptCase {
    std::uint16_t divisor;
    int ticks;
    std::int64_t interrupts;
};

class HeadlessInterrupts : public Headless, public ::testing::WithParamInterface<InterruptCase> {};

// Each tick is 11931 input clocks; the interrupt comes once per divisor clocks.
TEST_P(HeadlessInterrupts, ComeOncePerDivisorClocks) {
    handlerRuns = 0;
    platform::setTimerHandler(countingHandler);
    platform::setTimerDivisor(GetParam().divisor);
    // Advancing the tick delivers the interrupts by itself; the game need not be in a wait.
    for (int i = 0; i < GetParam().ticks; ++i) headless::advanceTick();
    EXPECT_EQ(handlerRuns, GetParam().interrupts);
    // The system clock counts only when its own handler runs, and an installed handler replaces it
    // instead of running before it.
    EXPECT_EQ(platform::systemClockTicks(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Divisors, HeadlessInterrupts,
    ::testing::Values(InterruptCase{11931, 100, 100}, InterruptCase{0, 100, 18}, InterruptCase{0, 1000, 182},
                      InterruptCase{5965, 10, 20}, InterruptCase{23862, 9, 4}, InterruptCase{1, 1, 11931}),
    [](const auto& info) {
        // Test names must be unique within the suite, and divisor 0 comes twice, so the ticks are
        // part of the name.
        return "Divisor" + std::to_string(info.param.divisor) + "Over" + std::to_string(info.param.ticks) + "Ticks";
    });

TEST_F(Headless, TheSystemClockRunsFromTheStart) {
    EXPECT_EQ(platform::timerDivisor(), 0);
    EXPECT_EQ(platform::timerHandler(), platform::systemClock);
    for (int i = 0; i < 100; ++i) headless::advanceTick();
    EXPECT_EQ(platform::systemClockTicks(), 18);
}

TEST_F(Headless, NoHandlerMeansTheSystemClock) {
    platform::setTimerHandler(nullptr);
    EXPECT_EQ(platform::timerHandler(), platform::systemClock);
}

TEST_F(Headless, KeysComeInTheOrderQueued) {
    headless::queueCharacter('a');
    // An extended key queues two codes, 0 and then its own, which is why three keys make four
    // codes and the up arrow takes two reads. The next character, 0x184, keeps only its low eight
    // bits, 0x84.
    headless::queueExtended(platform::key::kUp);
    headless::queueCharacter(0x184);
    EXPECT_EQ(headless::queuedKeyCodes(), 4u);
    EXPECT_TRUE(platform::keyWaiting());
    EXPECT_EQ(platform::readKey(), 'a');
    EXPECT_EQ(platform::readKey(), 0);
    EXPECT_EQ(platform::readKey(), 72);
    EXPECT_EQ(platform::readKey(), 0x84);
    EXPECT_FALSE(platform::keyWaiting());
}

TEST_F(Headless, AReadWithNoKeyToComeRunsOutOfInput) {
    EXPECT_THROW(platform::readKey(), headless::OutOfInput);
    // The waiting mark must be taken back even when the read is left by an exception.
    EXPECT_FALSE(headless::waitingForKey());
}

TEST_F(Headless, TheDriverSeesTheGameWaitingForAKey) {
    bool seenWaiting = false;
    // The driver runs inside readKey, so it can look at the machine in the middle of the wait. The
    // key it queues is what ends that wait.
    headless::setDriver([&seenWaiting](headless::Wait wait) {
        ASSERT_EQ(wait, headless::Wait::Key);
        seenWaiting = headless::waitingForKey();
        headless::queueCharacter(platform::key::kEnter);
    });
    EXPECT_EQ(platform::readKey(), 13);
    EXPECT_TRUE(seenWaiting);
    EXPECT_FALSE(headless::waitingForKey());
}

TEST_F(Headless, TimeMayPassWhileTheGameWaitsForAKey) {
    headless::setDriver([](headless::Wait) {
        headless::advanceTick();
        if (headless::tick() == 30) headless::queueCharacter('k');
    });
    EXPECT_EQ(platform::readKey(), 'k');
    EXPECT_EQ(headless::tick(), 30);
}

TEST_F(Headless, ADriverThatNeverGivesAKeyEndsTheRun) {
    int calls = 0;
    // This driver neither queues a key nor moves the time. The read must go on asking for a good
    // while, since a driver may need many calls before its key comes, but it must give up in the
    // end instead of hanging the test.
    headless::setDriver([&calls](headless::Wait) { ++calls; });
    EXPECT_THROW(platform::readKey(), headless::OutOfInput);
    EXPECT_GT(calls, 1000);
    EXPECT_FALSE(headless::waitingForKey());
}

TEST_F(Headless, TheSpeakerIsRecordedOnlyWhenItChanges) {
    // The speaker is silent from the start, so this is no change and leaves no entry. Entries pair
    // the tick with the frequency; the two changes within tick 3 are both kept, in order.
    platform::sound(0);
    headless::advanceTick();
    platform::sound(1000);
    platform::sound(1000);
    headless::advanceTick();
    headless::advanceTick();
    platform::sound(440);
    platform::sound(0);
    platform::sound(0);
    EXPECT_EQ(headless::speakerLog(), (Log{{1, 1000}, {3, 440}, {3, 0}}));
    EXPECT_EQ(headless::speakerHz(), 0);
}

TEST_F(Headless, TheWallClockStartsAtTheEpochAndMovesWithTheTicks) {
    headless::reset(1000);
    EXPECT_EQ(platform::wallClockSeconds(), 1000);
    // The clock shows whole seconds, rounded down: 99 ticks are 0.99 s and add nothing, the
    // hundredth adds one, and 250 in all make 2.5 s, which reads as 2.
    for (int i = 0; i < 99; ++i) headless::advanceTick();
    EXPECT_EQ(platform::wallClockSeconds(), 1000);
    headless::advanceTick();
    EXPECT_EQ(platform::wallClockSeconds(), 1001);
    for (int i = 0; i < 150; ++i) headless::advanceTick();
    EXPECT_EQ(platform::wallClockSeconds(), 1002);
}

TEST_F(Headless, TheDefaultEpoch) {
    headless::reset();
    EXPECT_EQ(platform::wallClockSeconds(), 1767225600);
}

class HeadlessExit : public Headless, public ::testing::WithParamInterface<int> {};

TEST_P(HeadlessExit, EndsTheRunWithItsStatusAndTheTimerBackToNormal) {
    // Both timer settings are moved from their defaults first, so the checks at the end can tell
    // that the exit put them back.
    platform::setTimerDivisor(11931);
    platform::setTimerHandler(countingHandler);
    // No case uses -1, so an exit that returned without throwing would fail the comparison.
    int status = -1;
    try {
        platform::exitProgram(GetParam());
    } catch (const headless::ProgramEnded& ended) {
        status = ended.status;
    }
    EXPECT_EQ(status, GetParam());
    EXPECT_EQ(platform::timerDivisor(), 0);
    EXPECT_EQ(platform::timerHandler(), platform::systemClock);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HeadlessExit, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Status" + std::to_string(info.param); });

TEST_F(Headless, ResetStartsTheMachineAfresh) {
    // What follows moves the machine's state away from its starting values, so that the checks
    // after the reset have something to find if a part is left over.
    platform::setGraphicsMode();
    platform::present(frameOf(7).data());
    platform::setPaletteEntry(1, 2, 3, 4);
    platform::setTimerDivisor(11931);
    platform::setTimerHandler(countingHandler);
    headless::queueCharacter('x');
    platform::sound(1000);
    platform::consoleWrite("x");
    for (int i = 0; i < 20; ++i) headless::advanceTick();
    headless::setDriver([](headless::Wait) {});

    headless::reset(5);
    EXPECT_FALSE(headless::graphicsMode());
    EXPECT_EQ(std::vector<std::uint8_t>(headless::presentedFrame(),
                                        headless::presentedFrame() + platform::kScreenBytes),
              frameOf(0));
    EXPECT_EQ(headless::framesPresented(), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(headless::palette(), headless::palette() + 768),
              std::vector<std::uint8_t>(768, 0));
    EXPECT_EQ(platform::timerDivisor(), 0);
    EXPECT_EQ(platform::timerHandler(), platform::systemClock);
    EXPECT_EQ(platform::systemClockTicks(), 0);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
    EXPECT_EQ(headless::speakerHz(), 0);
    EXPECT_EQ(headless::speakerLog(), Log{});
    EXPECT_EQ(headless::console().cell(0, 0).character, ' ');
    EXPECT_EQ(headless::tick(), 0);
    EXPECT_EQ(platform::wallClockSeconds(), 5);
    // The default driver is back: a key wait with none queued runs out.
    EXPECT_THROW(platform::readKey(), headless::OutOfInput);
}

// The directory search: plain *.pcx files, letter case ignored, sorted.
using PcxFiles = GameTest;

// Case is ignored both in matching the extension and in sorting, while the names come back as
// written. Plain byte order would put the capitals first, with Alku.PCX before a.pcx.
TEST_F(PcxFiles, ListsPlainPcxFilesSortedIgnoringCase) {
    for (const char* name : {"nokia.pcx", "Alku.PCX", "BETA.pcx", "kuva.Pcx", "FONT3.PCX", "a.pcx"}) {
        testing_support::writeFile(name, "x");
    }
    // Each name misses in its own way: an ending after the extension, no dot, another extension, a
    // longer one, and a leading dot that hides the file.
    for (const char* name : {"kuva.pcx.bak", "pcx", "data01.dat", "x.pcxx", ".piilo.pcx"}) {
        testing_support::writeFile(name, "x");
    }
    // A directory is left out even though its name matches.
    std::filesystem::create_directory("kansio.pcx");
    EXPECT_EQ(platform::pcxFiles(),
              (std::vector<std::string>{"a.pcx", "Alku.PCX", "BETA.pcx", "FONT3.PCX", "kuva.Pcx", "nokia.pcx"}));
}

TEST_F(PcxFiles, AnEmptyDirectoryListsNothing) { EXPECT_EQ(platform::pcxFiles(), std::vector<std::string>{}); }

}  // namespace
