// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game loop: step pacing by level, keys within a step, the grace step,
// Esc, resuming, the late flag, the beep and the bonus.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "display/screen.h"
#include "game/peli.h"
#include "game/worm.h"
#include "platform/headless/backend.h"
#include "settings/settings.h"
#include "support/printers.h"
#include "support/screen_test.h"
#include "timing/keys.h"
#include "timing/timer.h"

namespace {

using namespace testing_support;

// A game on the plain shell of the known pictures.
class GameLoop : public PlayTest {
protected:
    int play() { return peli(game); }

    // A hook: the head at 10, 10 heading left, the body just below it.
    void placeHook() {
        const int cells[][2] = {{10, 10}, {11, 10}, {12, 10}, {12, 11}, {11, 11}, {10, 11}, {9, 11}, {8, 11}};
        for (int i = 0; i < 8; ++i) {
            worm.x[i] = cells[i][0];
            worm.y[i] = cells[i][1];
        }
        suunta = vanhasuunta = kLeft;
    }
};

class StepLength : public GameLoop, public ::testing::WithParamInterface<std::pair<int, int>> {};

// From the start the worm runs 8 cells to the wall, stands one grace step
// and ends in the next: 9 frames, one a step, and the end at the tenth step.
TEST_P(StepLength, FollowsTheLevel) {
    const auto [level, ticks] = GetParam();
    vaikeus = level;
    EXPECT_EQ(play(), 1);
    ASSERT_EQ(shown.size(), 9u);
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(frameNumber(n).tick, (n - 1) * ticks) << n;
    EXPECT_EQ(headless::tick(), 9 * ticks);
    EXPECT_TRUE(timerRemoved());
    EXPECT_EQ(worm.x[0], 21);
}

INSTANTIATE_TEST_SUITE_P(Levels, StepLength,
                         ::testing::Values(std::pair{1, 75}, std::pair{2, 67}, std::pair{7, 27}, std::pair{9, 11}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.first); });

struct KeyUseCase {
    const char* name;
    bool resumed;
    std::vector<Key> duringFirstFrame;
    int result;
};

void PrintTo(const KeyUseCase& c, std::ostream* out) { *out << c.name; }

class KeyUseInAGame : public GameLoop, public ::testing::WithParamInterface<KeyUseCase> {};

// Both ways out, and a resumed game's first key: the keys steer until peli returns.
TEST_P(KeyUseInAGame, KeysSteerUntilTheGameReturns) {
    if (GetParam().resumed) {
        suunta = 0;
        keys.push_back(key("Up"));
    }
    pressDuringFrame(1, GetParam().duringFirstFrame);
    std::vector<platform::KeyUse> uses;
    atEveryWait = [&](headless::Wait) { uses.push_back(headless::keyUse()); };
    ASSERT_EQ(headless::keyUse(), platform::KeyUse::Menus);
    EXPECT_EQ(play(), GetParam().result);
    ASSERT_FALSE(uses.empty());
    EXPECT_EQ(std::count(uses.begin(), uses.end(), platform::KeyUse::Steering), std::ssize(uses))
        << "every wait of the game steers, the resuming key's too";
    EXPECT_EQ(headless::keyUse(), platform::KeyUse::Menus);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, KeyUseInAGame,
                         ::testing::Values(KeyUseCase{"IntoTheWall", false, {}, 1},
                                           KeyUseCase{"Esc", false, {key("Esc")}, 0},
                                           KeyUseCase{"ResumedThenEsc", true, {key("Esc")}, 0}),
                         [](const ::testing::TestParamInfo<KeyUseCase>& info) { return std::string(info.param.name); });

TEST_F(GameLoop, OfTwoDirectionKeysInOneStepTheLastCounts) {
    pressDuringFrame(1, {key("Down"), key("Up")});
    pressDuringFrame(2, {key("Up"), key("Right")});
    // Esc ends the game loop after this step, yet the keys behind it are
    // read too: the last step goes down.
    pressDuringFrame(3, {key("Esc"), key("Down")});
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(worm.x[0], 15);
    EXPECT_EQ(worm.y[0], 12);
    EXPECT_EQ(worm.x[1], 15);
    EXPECT_EQ(worm.y[1], 11);
    EXPECT_EQ(suunta, kDown);
}

TEST_F(GameLoop, CapitalLettersSteerLikeTheArrows) {
    pressDuringFrame(1, {key("H")});
    pressDuringFrame(2, {key("K")});
    pressDuringFrame(3, {key("H")});
    pressDuringFrame(4, {key("P"), key("Esc")});
    EXPECT_EQ(play(), 0);
    // Up, left, up; then down is a reversal and the worm goes on up.
    EXPECT_EQ(worm.x[0], 13);
    EXPECT_EQ(worm.y[0], 9);
    EXPECT_EQ(suunta, kUp);
}

TEST_F(GameLoop, AGraceStepAtTheWallThenATurnSavesTheGame) {
    // Frame 9 shows the worm standing at the wall after the first blocked step.
    pressDuringFrame(9, {key("Up")});
    pressDuringFrame(11, {key("Esc")});
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(frameNumber(9).frame, frameNumber(8).frame);
    EXPECT_EQ(worm.x[0], 21);
    EXPECT_EQ(worm.y[0], 9);
}

TEST_F(GameLoop, AGraceStepAtTheBody) {
    placeHook();
    // The first step is untested, so let the worm take it to the left first.
    pressDuringFrame(1, {key("Down")});
    pressDuringFrame(2, {key("Up")});
    pressDuringFrame(3, {key("Esc")});
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(frameNumber(2).frame, frameNumber(1).frame);
    EXPECT_EQ(worm.x[0], 9);
    EXPECT_EQ(worm.y[0], 8);
}

TEST_F(GameLoop, TwoBlockedStepsAtTheBodyEndTheGame) {
    placeHook();
    pressDuringFrame(1, {key("Down")});
    EXPECT_EQ(play(), 1);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(headless::tick(), 2 * 11);
}

TEST_F(GameLoop, EscCompletesTheStepAndLeavesTheSpeakerSilent) {
    // The food lies right ahead; Esc comes in the step that eats it.
    ruokax = 14;
    ruokay = 12;
    queueKey(key("Esc"));
    EXPECT_EQ(play(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(worm.x[0], 14);
    EXPECT_EQ(pisteet, 9);
    EXPECT_EQ(headless::tick(), 11);
    EXPECT_TRUE(timerRemoved());
    EXPECT_EQ(headless::speakerLog(), (std::vector<std::pair<std::int64_t, int>>{{0, 1000}, {11, 0}}));
}

TEST_F(GameLoop, TheEatBeepLastsFromTheEatingStepToTheNext) {
    ruokax = 16;
    ruokay = 12;
    pressDuringFrame(5, {key("Esc")});
    EXPECT_EQ(play(), 0);
    // Eaten in the third step (tick 22), silenced at the fourth (tick 33).
    EXPECT_EQ(headless::speakerLog(), (std::vector<std::pair<std::int64_t, int>>{{22, 1000}, {33, 0}}));
}

TEST_F(GameLoop, EatingGrowsTheWormAtTheTail) {
    ruokax = 14;
    ruokay = 12;
    pressDuringFrame(2, {key("Esc")});
    EXPECT_EQ(play(), 0);
    // Eaten in the first step; the new segment stays where the tail was
    // then (7, 12) while the rest moves on, and so trails by one.
    EXPECT_EQ(worm.x[0], 16);
    EXPECT_EQ(worm.x[8], 8);
    EXPECT_EQ(worm.x[9], 0);
    EXPECT_EQ(worm.y[9], 0);
    EXPECT_EQ(pisteet, 9);
}

TEST_F(GameLoop, WithSoundsOffEatingIsSilent) {
    sounds = 0;
    ruokax = 14;
    ruokay = 12;
    pressDuringFrame(2, {key("Esc")});
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(pisteet, 9);
    EXPECT_TRUE(headless::speakerLog().empty());
}

TEST_F(GameLoop, TheBonusComesOnceWithThe212thFood) {
    vaikeus = 4;
    pisteet = 211 * 4;
    ruokax = 14;
    ruokay = 12;
    pressDuringFrame(4, {key("Esc")});
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(pisteet, 212 * 4 + 100);
}

// A step whose key reading takes longer than a step: an extended key split
// in two, its second half arriving late.
class LateStep : public GameLoop {
protected:
    void lateKeyAfterFrame(int n, int ticks) {
        pressDuringFrame(n, {platform::key::character(platform::key::kExtended)});
        atKeyWait = [ticks](std::size_t) {
            for (int i = 0; i < ticks; ++i) headless::advanceTick();
            queueKey(platform::key::character(platform::key::kRight));
        };
    }
};

TEST_F(LateStep, AStepThatOverranSkipsTheNextDrawing) {
    lateKeyAfterFrame(2, 12);
    pressDuringFrame(5, {key("Esc")});
    EXPECT_EQ(play(), 0);
    // Step 2 began at tick 22 and took 12 ticks; step 3 follows at once and
    // is not redrawn: its tail's cell is cleared and its new head missing.
    ASSERT_TRUE(saw(4));
    EXPECT_EQ(frameNumber(4).tick, 22 + 12);
    EXPECT_FALSE(frameNumber(4).painted(17, 12));
    EXPECT_FALSE(frameNumber(4).painted(9, 12));
    EXPECT_TRUE(frameNumber(4).painted(16, 12));
    // The step after has time to spare again and draws the worm.
    EXPECT_EQ(frameNumber(5).tick, 22 + 12 + 11);
    EXPECT_TRUE(frameNumber(5).painted(18, 12));
    EXPECT_TRUE(frameNumber(5).painted(17, 12));
}

TEST_F(LateStep, AStepOfExactlyTheLengthIsNotLate) {
    lateKeyAfterFrame(1, 11);
    pressDuringFrame(3, {key("Esc")});
    EXPECT_EQ(play(), 0);
    ASSERT_TRUE(saw(3));
    EXPECT_EQ(frameNumber(3).tick, 22);
    EXPECT_TRUE(frameNumber(3).painted(16, 12));
}

// Resuming: suunta 0 waits for a key before the worm moves.
class Resuming : public GameLoop {
protected:
    void SetUp() override {
        GameLoop::SetUp();
        suunta = 0;
    }
    // The keys queued together at the first wait for a key from now on.
    void resumeWith(std::vector<Key> resumeKeys) {
        atKeyWait = [this, resumeKeys](std::size_t) {
            for (const Key& k : resumeKeys) queueKey(k);
            atKeyWait = nullptr;
        };
    }
};

struct ResumeCase {
    const char* name;
    Key key;
    int headX, headY;
};

void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

class ResumeKey : public Resuming, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeKey, TakesTheDirectionFromTheFirstKey) {
    // A worm heading up along column 10 with its body curled to the right.
    const int cells[][2] = {{10, 8}, {10, 9}, {10, 10}, {11, 10}, {12, 10}, {12, 9}, {11, 9}, {11, 8}};
    for (int i = 0; i < 8; ++i) {
        worm.x[i] = cells[i][0];
        worm.y[i] = cells[i][1];
    }
    vanhasuunta = kUp;
    // Typed before the game waits: dropped.
    queueKey(key("Left"));
    // Esc right after the key: the worm takes exactly one step.
    resumeWith({GetParam().key, key("Esc")});
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(worm.x[0], GetParam().headX);
    EXPECT_EQ(worm.y[0], GetParam().headY);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ResumeKey,
    ::testing::Values(ResumeCase{"FreeTurn", key("Left"), 9, 8}, ResumeCase{"StraightOn", key("Up"), 10, 7},
                      ResumeCase{"IntoTheBody", key("Right"), 10, 7}, ResumeCase{"Reversal", key("Down"), 10, 7},
                      ResumeCase{"NotADirection", key("Space"), 10, 7}, ResumeCase{"Letter", key("K"), 9, 8}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST_F(Resuming, EscGoesBackAtOnceWithTheGameStillToContinue) {
    resumeWith({key("Esc")});
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(worm.x[0], 13);
    EXPECT_EQ(headless::framesPresented(), 0);
    EXPECT_EQ(headless::tick(), 0);
    EXPECT_TRUE(timerRemoved());
    EXPECT_EQ(suunta, 0);
}

// The first step after resuming is not tested: a worm facing the wall puts
// its head one cell beyond the frame, and the next two steps end the game.
TEST_F(Resuming, TheUntestedFirstStepGoesBeyondTheFrame) {
    for (int i = 0; i < 8; ++i) {
        worm.x[i] = 21 - i;
        worm.y[i] = 5;
    }
    resumeWith({key("Right")});
    EXPECT_EQ(play(), 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(worm.x[0], 22);
    EXPECT_TRUE(frameNumber(1).painted(22, 5));
    EXPECT_EQ(cellX(22), 240);
}

// Esc and "Jatka" again and again: only the first resume's untested step
// takes the head beyond the frame; from there every first step is tested.
TEST_F(Resuming, RepeatedResumesNeverTakeTheHeadFurtherOff) {
    for (int i = 0; i < 8; ++i) {
        worm.x[i] = 21 - i;
        worm.y[i] = 5;
    }
    for (int resume = 0; resume < 4; ++resume) {
        suunta = 0;
        resumeWith({key("Right"), key("Esc")});
        EXPECT_EQ(play(), 0) << resume;
        EXPECT_EQ(worm.x[0], 22) << resume;
        EXPECT_EQ(worm.y[0], 5) << resume;
        EXPECT_EQ(worm.x[1], 21) << resume;
    }
    // Resumed once more without Esc, the game ends by collision.
    suunta = 0;
    resumeWith({key("Right")});
    EXPECT_EQ(play(), 1);
    EXPECT_EQ(worm.x[0], 22);
}

TEST_F(GameLoop, PiirraruutuRestoresTheTailCellWithItsMargin) {
    for (int i = 0; i < kScreenBytes; ++i) kuva[i] = static_cast<std::uint8_t>(i % 251);
    std::memset(dblbuf, 99, sizeof dblbuf);
    piirraruutu(worm);
    const int px = cellX(6) - 2, py = cellY(12) - 2;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inside = x >= px && x < px + 12 && y >= py && y < py + 12;
            ASSERT_EQ(dblbuf[y * kScreenWidth + x], inside ? kuva[y * kScreenWidth + x] : 99) << x << "," << y;
        }
    }
}

TEST_F(GameLoop, PiirraruutuOnAnEmptyRecordLeavesTheFrameAlone) {
    for (int i = 0; i < kScreenBytes; ++i) kuva[i] = static_cast<std::uint8_t>(i % 251);
    std::memset(dblbuf, 99, sizeof dblbuf);
    kiruluokka empty;
    piirraruutu(empty);
    EXPECT_EQ(countIndex(dblbuf, 0, 0, kScreenWidth, kScreenHeight, 99), kScreenBytes);
}

TEST_F(GameLoop, PiirraruutuFindsTheTailOfTheLongestWorm) {
    for (int i = 0; i < kiruluokka::kMaxLength; ++i) {
        worm.x[i] = 2 + i % 20;
        worm.y[i] = 2 + i / 20;
    }
    std::memset(dblbuf, 99, sizeof dblbuf);
    piirraruutu(worm);
    // Segment 218 lies at column 20, row 12.
    const int px = cellX(20) - 2, py = cellY(12) - 2;
    EXPECT_EQ(countIndex(dblbuf, px, py, 12, 12, colour::kShell), 144);
    EXPECT_EQ(countIndex(dblbuf, 0, 0, kScreenWidth, kScreenHeight, colour::kShell), 144);
}

}  // namespace
