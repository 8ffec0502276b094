// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Eating: the score, the beep, the growth at the tail, the score box; and the
// placement of new food.
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "display/screen.h"
#include "game/food.h"
#include "game/worm.h"
#include "platform/headless/backend.h"
#include "settings/settings.h"
#include "support/screen_test.h"
#include "timing/keys.h"

namespace {

using namespace testing_support;

int length(const kiruluokka& worm) {
    int n = 0;
    while (n < kiruluokka::kEntries && (worm.x[n] != 0 || worm.y[n] != 0)) ++n;
    return n;
}

bool onWorm(const kiruluokka& worm, int x, int y) {
    for (int i = 0; i < length(worm); ++i) {
        if (worm.x[i] == x && worm.y[i] == y) return true;
    }
    return false;
}

// The field's cells in a snake from the top left corner, row by row.
std::pair<int, int> snakeCell(int k) {
    const int row = 2 + k / 20;
    return {row % 2 == 0 ? 2 + k % 20 : 21 - k % 20, row};
}

// A worm lying on the snake's cells from..from+count-1, head first.
void snakeWorm(kiruluokka& worm, int from, int count) {
    for (int i = 0; i < kiruluokka::kEntries; ++i) worm.x[i] = worm.y[i] = 0;
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = snakeCell(from + count - 1 - i);
        worm.x[i] = x;
        worm.y[i] = y;
    }
}

class Eating : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        paletti[kPanelColour] = colour::kPanel;
        paletti[kTextColour] = colour::kText;
        nollaakiru(worm);
        // The food under the start worm's head.
        ruokax = 13;
        ruokay = 12;
        pisteet = 40;
    }
    GameState game;
    kiruluokka& worm = game.worm;
    int& ruokax = game.ruokax;
    int& ruokay = game.ruokay;
    int& pisteet = game.pisteet;
    int& vaikeus = game.vaikeus;
};

TEST_F(Eating, NothingHappensUnlessTheHeadIsOnTheFood) {
    ruokax = 12;
    ruokay = 7;
    osuikoruokaan(game);
    EXPECT_EQ(pisteet, 40);
    EXPECT_EQ(length(worm), 8);
    EXPECT_EQ(ruokax, 12);
    EXPECT_EQ(ruokay, 7);
    EXPECT_TRUE(headless::speakerLog().empty());
    EXPECT_EQ(countIndex(dblbuf, 4, 4, 70, 35, colour::kPanel), 0);
}

class EatingAtLevel : public Eating, public ::testing::WithParamInterface<int> {};

TEST_P(EatingAtLevel, ScoresTheLevelGrowsAtTheTailAndPlacesNewFood) {
    vaikeus = GetParam();
    osuikoruokaan(game);
    EXPECT_EQ(pisteet, 40 + vaikeus);
    ASSERT_EQ(length(worm), 9);
    EXPECT_EQ(worm.x[8], 6);
    EXPECT_EQ(worm.y[8], 12);
    EXPECT_FALSE(onWorm(worm, ruokax, ruokay));
    EXPECT_EQ(countIndex(dblbuf, 4, 4, 70, 35, colour::kPanel), 70 * 35);
}

INSTANTIATE_TEST_SUITE_P(Levels, EatingAtLevel, ::testing::Values(1, 5, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

TEST_F(Eating, TheBeepFollowsTheSoundSetting) {
    osuikoruokaan(game);
    EXPECT_EQ(headless::speakerHz(), 1000);

    headless::reset();
    sounds = 0;
    nollaakiru(worm);
    ruokax = 13;
    ruokay = 12;
    osuikoruokaan(game);
    EXPECT_EQ(pisteet, 58);
    EXPECT_TRUE(headless::speakerLog().empty());
}

TEST_F(Eating, TheScoreBoxShowsTheNewScore) {
    // A font whose every glyph is solid shows where the digits go.
    std::memset(font, 1, sizeof font);
    pisteet = 0;
    osuikoruokaan(game);
    const int oneDigit = countIndex(dblbuf, 4, 22, 70, 17, colour::kText);
    EXPECT_GT(oneDigit, 0);
    ruokax = worm.x[0];
    ruokay = worm.y[0];
    osuikoruokaan(game);
    EXPECT_EQ(pisteet, 18);
    EXPECT_GT(countIndex(dblbuf, 4, 22, 70, 17, colour::kText), oneDigit);
}

TEST_F(Eating, AFullLengthWormScoresButNoLongerGrows) {
    snakeWorm(worm, 1, kiruluokka::kMaxLength);
    ruokax = worm.x[0];
    ruokay = worm.y[0];
    vaikeus = 3;
    osuikoruokaan(game);
    EXPECT_EQ(pisteet, 43);
    EXPECT_EQ(length(worm), kiruluokka::kMaxLength);
    EXPECT_EQ(worm.x[219], 0);
    EXPECT_EQ(worm.y[219], 0);
    // The one cell left free is the snake's first.
    EXPECT_EQ(std::pair(ruokax, ruokay), snakeCell(0));
}

using Placement = GameTest;

// Where the food goes beside the worm.
std::pair<int, int> placed(const kiruluokka& worm) {
    GameState game;
    game.worm = worm;
    ruoanpaikka(game);
    return {game.ruokax, game.ruokay};
}

TEST_F(Placement, NeverOnTheWormNorInColumn21OrRow12) {
    std::set<std::pair<int, int>> seen;
    for (int count : {8, 60, 150, 185}) {
        for (int second = 0; second < 200; ++second) {
            headless::reset(headless::kDefaultEpoch + second * 7919);
            kiruluokka worm;
            snakeWorm(worm, second % 20, count);
            const auto [ruokax, ruokay] = placed(worm);
            ASSERT_GE(ruokax, 2);
            ASSERT_LE(ruokax, 20);
            ASSERT_GE(ruokay, 2);
            ASSERT_LE(ruokay, 11);
            ASSERT_FALSE(onWorm(worm, ruokax, ruokay)) << count << " segments, second " << second;
            if (count == 8) seen.emplace(ruokax, ruokay);
        }
    }
    // The draws spread over the field rather than sticking to a few cells.
    EXPECT_GT(seen.size(), 100u);
}

TEST_F(Placement, TheSameSecondGivesTheSameCellAndTheWormStillAvoidsIt) {
    kiruluokka worm;
    nollaakiru(worm);
    const auto [ax, ay] = placed(worm);
    EXPECT_EQ(placed(worm), std::pair(ax, ay));

    // Lay the worm over that cell: the same seed now has to draw on.
    worm.x[3] = ax;
    worm.y[3] = ay;
    const auto [bx, by] = placed(worm);
    EXPECT_NE(std::pair(ax, ay), std::pair(bx, by));
    EXPECT_FALSE(onWorm(worm, bx, by));
}

// A worm covering every cell food may take (columns 2-20, rows 2-11): the
// placement still ends, on a free cell of column 21 or row 12.
TEST_F(Placement, EndsWhenTheWormCoversEveryCellFoodMayTake) {
    for (int column21 : {0, 10}) {
        kiruluokka worm;
        int n = 0;
        for (int y = 2; y <= 11; ++y) {
            for (int i = 0; i < 19; ++i) {
                worm.x[n] = y % 2 == 0 ? 2 + i : 20 - i;
                worm.y[n] = y;
                ++n;
            }
        }
        // Then up column 21, over as many of its rows as asked.
        for (int y = 11; y > 11 - column21; --y) {
            worm.x[n] = 21;
            worm.y[n] = y;
            ++n;
        }
        const auto [ruokax, ruokay] = placed(worm);
        EXPECT_TRUE(ruokax == 21 || ruokay == 12) << ruokax << "," << ruokay;
        EXPECT_GE(ruokay, 2);
        EXPECT_FALSE(onWorm(worm, ruokax, ruokay)) << column21;
    }
}

TEST_F(Placement, AFullWormLeavesTheFoodItsOneFreeCell) {
    for (int freeCell : {0, 105, 219}) {
        kiruluokka worm;
        int n = 0;
        for (int k = 0; k < 220; ++k) {
            if (k == freeCell) continue;
            const auto [x, y] = snakeCell(k);
            worm.x[n] = x;
            worm.y[n] = y;
            ++n;
        }
        EXPECT_EQ(placed(worm), snakeCell(freeCell)) << freeCell;
    }
}

}  // namespace
