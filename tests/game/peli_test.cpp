// The game loop: step pacing by level, keys within a step, the grace step,
// Esc, resuming, the late flag, the beep and the bonus.
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "display/screen.h"
#include "game/peli.h"
#include "game/worm.h"
#include "platform/headless/headless.h"
#include "settings/settings.h"
#include "support/game_test.h"
#include "timing/keys.h"
#include "timing/timer.h"

namespace {

using testing_support::GameTest;

constexpr int kWorm = 7;
constexpr int kBackground = 5;

// One presented frame of the game: when it came and what it showed.
struct Shown {
    std::int64_t tick;
    std::vector<std::uint8_t> frame;
    bool painted(int column, int row) const { return frame[cellY(row) * kScreenWidth + cellX(column)] == kWorm; }
};

// A game on a plain field. Things to do once a given number of frames has
// been presented go in `afterFrame`; what to do when the game waits for a
// key goes in `onKeyWait` (by default: run out of input).
class GameLoop : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        paletti[0] = kWorm;
        paletti[1] = 10;
        paletti[2] = 20;
        std::memset(kuva, kBackground, sizeof kuva);
        std::memcpy(dblbuf, kuva, sizeof dblbuf);
        nollaakiru(worm);
        headless::setDriver([this](headless::Wait wait) { drive(wait); });
    }

    int play() {
        return peli(game);
    }

    // A hook: the head at 10, 10 heading left, the body just below it.
    void placeHook() {
        const int cells[][2] = {{10, 10}, {11, 10}, {12, 10}, {12, 11}, {11, 11}, {10, 11}, {9, 11}, {8, 11}};
        for (int i = 0; i < 8; ++i) {
            worm.x[i] = cells[i][0];
            worm.y[i] = cells[i][1];
        }
        suunta = vanhasuunta = kLeft;
    }

    // Frames are seen at the waits: one presented right after another
    // without a wait between is known by its number only.
    void drive(headless::Wait wait) {
        const int now = headless::framesPresented();
        if (now > seen) {
            shown[now] = {headless::tick(), std::vector<std::uint8_t>(headless::presentedFrame(),
                                                                       headless::presentedFrame() + kScreenBytes)};
            for (int n = seen + 1; n <= now; ++n) {
                const auto action = afterFrame.find(n);
                if (action != afterFrame.end()) action->second();
            }
            seen = now;
        }
        if (wait == headless::Wait::Key) {
            if (!onKeyWait) throw headless::OutOfInput{};
            onKeyWait();
            return;
        }
        headless::advanceTick();
    }

    // Keys pressed while frame n is on show are read in the next step; frame
    // n is presented by step n - 1.
    void afterFrameKeys(int n, std::function<void()> keys) { afterFrame[n] = std::move(keys); }

    bool timerRemoved() const {
        return platform::timerDivisor() == 0 && platform::timerHandler() == platform::systemClock;
    }

    GameState game;
    kiruluokka& worm = game.worm;
    int& ruokax = game.ruokax;
    int& ruokay = game.ruokay;
    int& pisteet = game.pisteet;
    int& suunta = game.suunta;
    int& vanhasuunta = game.vanhasuunta;
    int& vaikeus = game.vaikeus;
    std::map<int, Shown> shown;  // by frame number, from 1
    int seen = 0;
    std::map<int, std::function<void()>> afterFrame;
    std::function<void()> onKeyWait;
};

class StepLength : public GameLoop, public ::testing::WithParamInterface<std::pair<int, int>> {};

// From the start the worm runs 8 cells to the wall, stands one grace step
// and ends in the next: 9 frames, one a step, and the end at the tenth step.
TEST_P(StepLength, FollowsTheLevel) {
    const auto [level, ticks] = GetParam();
    vaikeus = level;
    EXPECT_EQ(play(), 1);
    ASSERT_EQ(shown.size(), 9u);
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(shown[n].tick, (n - 1) * ticks) << n;
    EXPECT_EQ(headless::tick(), 9 * ticks);
    EXPECT_TRUE(timerRemoved());
    EXPECT_EQ(worm.x[0], 21);
}

INSTANTIATE_TEST_SUITE_P(Levels, StepLength,
                         ::testing::Values(std::pair{1, 75}, std::pair{2, 67}, std::pair{7, 27}, std::pair{9, 11}));

TEST_F(GameLoop, OfTwoDirectionKeysInOneStepTheLastCounts) {
    afterFrameKeys(1, [] {
        testing_support::pressDown();
        testing_support::pressUp();
    });
    afterFrameKeys(2, [] {
        testing_support::pressUp();
        testing_support::pressRight();
    });
    afterFrameKeys(3, testing_support::pressEsc);
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(worm.x[0], 16);
    EXPECT_EQ(worm.y[0], 11);
    EXPECT_EQ(worm.x[1], 15);
    EXPECT_EQ(worm.y[1], 11);
}

TEST_F(GameLoop, CapitalLettersSteerLikeTheArrows) {
    afterFrameKeys(1, [] { headless::queueCharacter('H'); });
    afterFrameKeys(2, [] { headless::queueCharacter('K'); });
    afterFrameKeys(3, [] { headless::queueCharacter('H'); });
    afterFrameKeys(4, [] {
        headless::queueCharacter('P');
        testing_support::pressEsc();
    });
    EXPECT_EQ(play(), 0);
    // Up, left, up; then down is a reversal and the worm goes on up.
    EXPECT_EQ(worm.x[0], 13);
    EXPECT_EQ(worm.y[0], 9);
    EXPECT_EQ(suunta, kUp);
}

TEST_F(GameLoop, AGraceStepAtTheWallThenATurnSavesTheGame) {
    // Frame 9 shows the worm standing at the wall after the first blocked step.
    afterFrameKeys(9, testing_support::pressUp);
    afterFrameKeys(11, testing_support::pressEsc);
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(shown[9].frame, shown[8].frame);
    EXPECT_EQ(worm.x[0], 21);
    EXPECT_EQ(worm.y[0], 9);
}

TEST_F(GameLoop, AGraceStepAtTheBody) {
    placeHook();
    // The first step is untested, so let the worm take it to the left first.
    afterFrameKeys(1, testing_support::pressDown);
    afterFrameKeys(2, testing_support::pressUp);
    afterFrameKeys(3, testing_support::pressEsc);
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(shown[2].frame, shown[1].frame);
    EXPECT_EQ(worm.x[0], 9);
    EXPECT_EQ(worm.y[0], 8);
}

TEST_F(GameLoop, TwoBlockedStepsAtTheBodyEndTheGame) {
    placeHook();
    afterFrameKeys(1, testing_support::pressDown);
    EXPECT_EQ(play(), 1);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(headless::tick(), 2 * 11);
}

TEST_F(GameLoop, EscCompletesTheStepAndLeavesTheSpeakerSilent) {
    // The food lies right ahead; Esc comes in the step that eats it.
    ruokax = 14;
    ruokay = 12;
    testing_support::pressEsc();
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
    afterFrameKeys(5, testing_support::pressEsc);
    EXPECT_EQ(play(), 0);
    // Eaten in the third step (tick 22), silenced at the fourth (tick 33).
    EXPECT_EQ(headless::speakerLog(), (std::vector<std::pair<std::int64_t, int>>{{22, 1000}, {33, 0}}));
}

TEST_F(GameLoop, EatingGrowsTheWormAtTheTail) {
    ruokax = 14;
    ruokay = 12;
    afterFrameKeys(2, testing_support::pressEsc);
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
    afterFrameKeys(2, testing_support::pressEsc);
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(pisteet, 9);
    EXPECT_TRUE(headless::speakerLog().empty());
}

TEST_F(GameLoop, TheBonusComesOnceWithThe212thFood) {
    vaikeus = 4;
    pisteet = 211 * 4;
    ruokax = 14;
    ruokay = 12;
    afterFrameKeys(4, testing_support::pressEsc);
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(pisteet, 212 * 4 + 100);
}

// A step whose key reading takes longer than a step: an extended key split
// in two, its second half arriving late.
class LateStep : public GameLoop {
protected:
    void lateKeyAfterFrame(int n, int ticks) {
        afterFrameKeys(n, [] { headless::queueCharacter(0); });
        onKeyWait = [ticks] {
            for (int i = 0; i < ticks; ++i) headless::advanceTick();
            headless::queueCharacter(kRight);
        };
    }
};

TEST_F(LateStep, AStepThatOverranSkipsTheNextDrawing) {
    lateKeyAfterFrame(2, 12);
    afterFrameKeys(5, testing_support::pressEsc);
    EXPECT_EQ(play(), 0);
    // Step 2 began at tick 22 and took 12 ticks; step 3 follows at once and
    // is not redrawn: its tail's cell is cleared and its new head missing.
    ASSERT_EQ(shown.count(4), 1u);
    EXPECT_EQ(shown[4].tick, 22 + 12);
    EXPECT_FALSE(shown[4].painted(17, 12));
    EXPECT_FALSE(shown[4].painted(9, 12));
    EXPECT_TRUE(shown[4].painted(16, 12));
    // The step after has time to spare again and draws the worm.
    EXPECT_EQ(shown[5].tick, 22 + 12 + 11);
    EXPECT_TRUE(shown[5].painted(18, 12));
    EXPECT_TRUE(shown[5].painted(17, 12));
}

TEST_F(LateStep, AStepOfExactlyTheLengthIsNotLate) {
    lateKeyAfterFrame(1, 11);
    afterFrameKeys(3, testing_support::pressEsc);
    EXPECT_EQ(play(), 0);
    ASSERT_EQ(shown.count(3), 1u);
    EXPECT_EQ(shown[3].tick, 22);
    EXPECT_TRUE(shown[3].painted(16, 12));
}

// Resuming: suunta 0 waits for a key before the worm moves.
class Resuming : public GameLoop {
protected:
    void SetUp() override {
        GameLoop::SetUp();
        suunta = 0;
    }
    void resumeWith(std::function<void()> key) {
        onKeyWait = [this, key] {
            key();
            onKeyWait = nullptr;
        };
    }
};

struct ResumeCase {
    const char* name;
    std::function<void()> key;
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
    testing_support::pressLeft();
    // Esc right after the key: the worm takes exactly one step.
    const std::function<void()> key = GetParam().key;
    resumeWith([key] {
        key();
        testing_support::pressEsc();
    });
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(worm.x[0], GetParam().headX);
    EXPECT_EQ(worm.y[0], GetParam().headY);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ResumeKey,
    ::testing::Values(ResumeCase{"FreeTurn", testing_support::pressLeft, 9, 8},
                      ResumeCase{"StraightOn", testing_support::pressUp, 10, 7},
                      ResumeCase{"IntoTheBody", testing_support::pressRight, 10, 7},
                      ResumeCase{"Reversal", testing_support::pressDown, 10, 7},
                      ResumeCase{"NotADirection", [] { headless::queueCharacter(' '); }, 10, 7},
                      ResumeCase{"Letter", [] { headless::queueCharacter('K'); }, 9, 8}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST_F(Resuming, EscGoesBackAtOnceWithTheGameStillToContinue) {
    resumeWith(testing_support::pressEsc);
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
    resumeWith(testing_support::pressRight);
    EXPECT_EQ(play(), 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(worm.x[0], 22);
    EXPECT_TRUE(shown[1].painted(22, 5));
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
        resumeWith([] {
            testing_support::pressRight();
            testing_support::pressEsc();
        });
        EXPECT_EQ(play(), 0) << resume;
        EXPECT_EQ(worm.x[0], 22) << resume;
        EXPECT_EQ(worm.y[0], 5) << resume;
        EXPECT_EQ(worm.x[1], 21) << resume;
    }
    // Resumed once more without Esc, the game ends by collision.
    suunta = 0;
    resumeWith(testing_support::pressRight);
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
    EXPECT_EQ(testing_support::countIndex(dblbuf, 0, 0, kScreenWidth, kScreenHeight, 99), kScreenBytes);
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
    EXPECT_EQ(testing_support::countIndex(dblbuf, px, py, 12, 12, kBackground), 144);
    EXPECT_EQ(testing_support::countIndex(dblbuf, 0, 0, kScreenWidth, kScreenHeight, kBackground), 144);
}

}  // namespace
