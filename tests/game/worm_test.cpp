// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The worm's start, its step with the wall, body and reversal rules, and its
// drawing.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/screen.h"
#include "game/worm.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;

using Cells = std::vector<std::pair<int, int>>;

void place(kiruluokka& worm, const Cells& cells) {
    for (int i = 0; i < kiruluokka::kEntries; ++i) worm.x[i] = worm.y[i] = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        worm.x[i] = cells[i].first;
        worm.y[i] = cells[i].second;
    }
}

Cells cellsOf(const kiruluokka& worm) {
    Cells cells;
    for (int i = 0; i < kiruluokka::kEntries && (worm.x[i] != 0 || worm.y[i] != 0); ++i) {
        cells.emplace_back(worm.x[i], worm.y[i]);
    }
    return cells;
}

using WormStart = GameTest;

TEST_F(WormStart, EightSegmentsOnTheBottomRowHeadAtColumn13) {
    kiruluokka worm;
    for (int i = 0; i < kiruluokka::kEntries; ++i) worm.x[i] = worm.y[i] = 5;
    nollaakiru(worm);
    EXPECT_EQ(cellsOf(worm), (Cells{{13, 12}, {12, 12}, {11, 12}, {10, 12}, {9, 12}, {8, 12}, {7, 12}, {6, 12}}));
    for (int i = 8; i < kiruluokka::kEntries; ++i) {
        ASSERT_EQ(worm.x[i], 0) << i;
        ASSERT_EQ(worm.y[i], 0) << i;
    }
}

// A step of a worm whose tests are on (not the first step of a run).
class WormStep : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        alku = 1;
    }
    kiruluokka worm;
};

TEST_F(WormStep, MovesTheHeadAndTheBodyFollows) {
    nollaakiru(worm);
    int suunta = kUp, vanhasuunta = kRight;
    EXPECT_EQ(laskekiru(worm, suunta, vanhasuunta), 0);
    EXPECT_EQ(cellsOf(worm), (Cells{{13, 11}, {13, 12}, {12, 12}, {11, 12}, {10, 12}, {9, 12}, {8, 12}, {7, 12}}));
    EXPECT_EQ(vanhasuunta, kUp);
    EXPECT_EQ(alku, 2);
}

TEST_F(WormStep, AReversalCarriesStraightOn) {
    nollaakiru(worm);
    int suunta = kLeft, vanhasuunta = kRight;
    EXPECT_EQ(laskekiru(worm, suunta, vanhasuunta), 0);
    EXPECT_EQ(worm.x[0], 14);
    EXPECT_EQ(worm.y[0], 12);
    EXPECT_EQ(suunta, kRight);
    EXPECT_EQ(vanhasuunta, kRight);
}

struct BlockedCase {
    const char* name;
    Cells worm;
    int suunta;
    int vanhasuunta;
};

class WormBlocked : public WormStep, public ::testing::WithParamInterface<BlockedCase> {};

// A blocked step changes nothing at all, directions included.
TEST_P(WormBlocked, ReturnsOneAndLeavesEverything) {
    const BlockedCase& c = GetParam();
    place(worm, c.worm);
    int suunta = c.suunta, vanhasuunta = c.vanhasuunta;
    EXPECT_EQ(laskekiru(worm, suunta, vanhasuunta), 1);
    EXPECT_EQ(cellsOf(worm), c.worm);
    EXPECT_EQ(suunta, c.suunta);
    EXPECT_EQ(vanhasuunta, c.vanhasuunta);
    EXPECT_EQ(alku, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WormBlocked,
    ::testing::Values(
        BlockedCase{"RightWall", {{21, 5}, {20, 5}, {19, 5}}, kRight, kRight},
        BlockedCase{"LeftWall", {{2, 5}, {3, 5}, {4, 5}}, kLeft, kLeft},
        BlockedCase{"TopWall", {{9, 2}, {9, 3}, {9, 4}}, kUp, kUp},
        BlockedCase{"BottomWall", {{9, 12}, {9, 11}, {9, 10}}, kDown, kDown},
        // The tail would move away in this very step, but its cell counts.
        BlockedCase{"TailCell", {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, kDown, kLeft},
        BlockedCase{"Body", {{5, 5}, {6, 5}, {6, 6}, {5, 6}, {4, 6}}, kDown, kLeft},
        // The step straight on that replaces a reversal hits the wall.
        BlockedCase{"ReversalAtWall", {{21, 5}, {20, 5}, {19, 5}}, kLeft, kRight},
        BlockedCase{
            "ReversalIntoBody", {{5, 5}, {6, 5}, {7, 5}, {7, 4}, {6, 4}, {5, 4}, {4, 4}, {4, 5}}, kRight, kLeft}),
    [](const ::testing::TestParamInfo<BlockedCase>& info) { return std::string(info.param.name); });

TEST_F(WormStep, TheFirstStepOfARunIsNotTested) {
    alku = 0;
    place(worm, {{21, 5}, {20, 5}, {19, 5}});
    int suunta = kRight, vanhasuunta = kRight;
    EXPECT_EQ(laskekiru(worm, suunta, vanhasuunta), 0);
    EXPECT_EQ(cellsOf(worm), (Cells{{22, 5}, {21, 5}, {20, 5}}));
    EXPECT_EQ(alku, 1);
    // From the second step on the wall holds.
    EXPECT_EQ(laskekiru(worm, suunta, vanhasuunta), 1);
}

// A head already beyond the field (an earlier untested step took it there)
// gets no second untested step: every way from there is a wall or the neck.
class WormBeyondTheField : public WormStep, public ::testing::WithParamInterface<int> {};

TEST_P(WormBeyondTheField, TheFirstStepOfARunIsTested) {
    alku = 0;
    const Cells beyond = {{22, 5}, {21, 5}, {20, 5}};
    place(worm, beyond);
    int suunta = GetParam(), vanhasuunta = kRight;
    EXPECT_EQ(laskekiru(worm, suunta, vanhasuunta), 1);
    EXPECT_EQ(cellsOf(worm), beyond);
    EXPECT_EQ(suunta, GetParam());
    EXPECT_EQ(vanhasuunta, kRight);
    EXPECT_EQ(alku, 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, WormBeyondTheField, ::testing::Values(kRight, kUp, kDown, kLeft),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == kRight  ? "Right"
                                                : info.param == kUp   ? "Up"
                                                : info.param == kDown ? "Down"
                                                                      : "Left");
                         });

TEST_F(WormStep, AnUntestedReversalStillCarriesStraightOn) {
    alku = 0;
    nollaakiru(worm);
    int suunta = kLeft, vanhasuunta = kRight;
    EXPECT_EQ(laskekiru(worm, suunta, vanhasuunta), 0);
    EXPECT_EQ(worm.x[0], 14);
    EXPECT_EQ(suunta, kRight);
}

TEST_F(WormStep, ASegmentAddedAtTheTailStaysAndTheWormGrows) {
    place(worm, {{5, 5}, {4, 5}, {3, 5}, {3, 5}});
    int suunta = kRight, vanhasuunta = kRight;
    EXPECT_EQ(laskekiru(worm, suunta, vanhasuunta), 0);
    EXPECT_EQ(cellsOf(worm), (Cells{{6, 5}, {5, 5}, {4, 5}, {3, 5}}));
}

// The field's cells in a snake from the top left corner, row by row.
std::pair<int, int> snakeCell(int k) {
    const int row = 2 + k / 20;
    return {row % 2 == 0 ? 2 + k % 20 : 21 - k % 20, row};
}

TEST_F(WormStep, TheLongestWormStepsIntoTheLastFreeCellAndStillEndsAt219) {
    // 219 segments on every cell but the top left one, the head beside it.
    Cells full;
    for (int i = 0; i < kiruluokka::kMaxLength; ++i) full.push_back(snakeCell(i + 1));
    place(worm, full);
    int suunta = kLeft, vanhasuunta = kLeft;
    EXPECT_EQ(laskekiru(worm, suunta, vanhasuunta), 0);
    EXPECT_EQ(worm.x[0], 2);
    EXPECT_EQ(worm.y[0], 2);
    EXPECT_EQ(static_cast<int>(cellsOf(worm).size()), kiruluokka::kMaxLength);
    EXPECT_EQ(worm.x[219], 0);
    EXPECT_EQ(worm.y[219], 0);
}

// Drawing into a blank back buffer in the worm colour.
class WormDrawing : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        paletti[kWormColour] = colour::kWorm;
    }
    int at(int x, int y) const { return dblbuf[y * kScreenWidth + x]; }
    int painted() const { return countIndex(dblbuf, 0, 0, kScreenWidth, kScreenHeight, colour::kWorm); }
    GameState game;
    kiruluokka& worm = game.worm;
    int& ruokax = game.ruokax;
    int& ruokay = game.ruokay;
};

TEST_F(WormDrawing, AnEmptyRecordDrawsOnlyTheFoodDiamond) {
    piirrakiru(game);
    const int fx = cellX(12), fy = cellY(7);
    EXPECT_EQ(painted(), 16);
    for (auto [dx, dy] : {std::pair{2, 0}, {0, 2}, {4, 2}, {2, 4}}) {
        EXPECT_EQ(countIndex(dblbuf, fx + dx, fy + dy, 2, 2, colour::kWorm), 4) << dx << "," << dy;
    }
    // Hollow in the middle and outside the core.
    EXPECT_EQ(at(fx + 2, fy + 2), 0);
    EXPECT_EQ(at(fx, fy), 0);
}

TEST_F(WormDrawing, SegmentsBridgeToTheRightAndDownwards) {
    // A worm bent into a U: head on row 3 heading left, bend at column 6.
    place(worm, {{4, 3}, {5, 3}, {6, 3}, {6, 4}, {5, 4}, {4, 4}});
    ruokax = 15;
    ruokay = 10;
    piirrakiru(game);
    // Head: its neighbour lies to the right, so 8 x 6.
    EXPECT_EQ(countIndex(dblbuf, cellX(4), cellY(3), 8, 6, colour::kWorm), 48);
    // The bend's upper segment joins both left (by the neighbour) and down.
    EXPECT_EQ(countIndex(dblbuf, cellX(6), cellY(3), 6, 8, colour::kWorm), 48);
    EXPECT_EQ(at(cellX(6) + 6, cellY(3) + 2), 0);
    // The two stretches side by side keep a 2-pixel gap: rows 6 and 7 of the
    // upper cells stay blank where no segment joins downwards.
    for (int column : {4, 5}) {
        EXPECT_EQ(countIndex(dblbuf, cellX(column), cellY(3) + 6, 8, 2, colour::kWorm), 0) << column;
    }
    // The tail: its neighbour lies to the right, the empty segment after it
    // counts as neither.
    EXPECT_EQ(countIndex(dblbuf, cellX(4), cellY(4), 8, 6, colour::kWorm), 48);
    EXPECT_EQ(at(cellX(4) + 2, cellY(4) + 6), 0);
    EXPECT_EQ(painted(), 6 * 36 + 5 * 12 + 16);
}

TEST_F(WormDrawing, OnlyAddsPixels) {
    std::memset(dblbuf, 3, sizeof dblbuf);
    nollaakiru(worm);
    piirrakiru(game);
    EXPECT_EQ(countIndex(dblbuf, 0, 0, kScreenWidth, kScreenHeight, 3), kScreenBytes - (8 * 36 + 7 * 12 + 16));
}

TEST_F(WormDrawing, AHeadBeyondTheFrameIsDrawnThere) {
    place(worm, {{22, 5}, {21, 5}, {20, 5}});
    piirrakiru(game);
    EXPECT_EQ(countIndex(dblbuf, cellX(22), cellY(5), 6, 6, colour::kWorm), 36);
    EXPECT_EQ(cellX(22), 240);
}

}  // namespace
