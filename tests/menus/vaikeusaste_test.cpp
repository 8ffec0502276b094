// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The difficulty screen: the slider and its ends, Enter that ends the game in
// progress, Esc that keeps everything, and the growing and shrinking box.
#include <algorithm>
#include <string>
#include <vector>

#include "menus/vaikeusaste.h"
#include "settings/settings.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;
using namespace testing_support::colour;

// Shared by all the tests below. vaikeus refers to the game's own level, so a test sets it before
// run() and afterwards reads there what the screen left. run() gives 1 when Enter left the screen
// and 0 when Esc did.
class Difficulty : public PlayTest {
protected:
    int run() { return vaikeusaste(game); }
    // A worm away from the start, so that a reset shows.
    void bentWorm() {
        // Only the first eight entries are set, in rows 9 and 10 with the bend at 14, 10.
        const int cells[][2] = {{14, 9}, {14, 10}, {13, 10}, {12, 10}, {11, 10}, {10, 10}, {9, 10}, {8, 10}};
        for (int i = 0; i < 8; ++i) {
            worm.x[i] = cells[i][0];
            worm.y[i] = cells[i][1];
        }
    }
    int& vaikeus = game.vaikeus;
};

// start is the level before the screen opens and level the one expected after it; result is the
// screen's return value.
struct LevelCase {
    const char* name;
    int start;
    std::vector<Key> keys;
    int result;
    int level;
};

// GoogleTest finds this by the argument's type and prints a failing case by its name instead of
// its raw bytes.
void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.name; }

class LevelKeys : public Difficulty, public ::testing::WithParamInterface<LevelCase> {};

// The emptied queue shows that the screen did not leave before the last key.
TEST_P(LevelKeys, MoveTheSliderAndLeave) {
    vaikeus = GetParam().start;
    for (const Key& key : GetParam().keys) keys.push_back(key);
    EXPECT_EQ(run(), GetParam().result);
    EXPECT_EQ(vaikeus, GetParam().level);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(timerRemoved());
}

// 75 and 77, the character codes of K and M, are also the second codes of the PC's extended Left
// and Right keys. The cases expect the letters to move the slider as the arrows do.
const Key kK = key("K");
const Key kM = key("M");
const Key kX = key("x");

// LeftAndRight goes 5, 4, 3, 4 and keeps 4 on Enter; EscRestoresTheLevel goes down to 3 and must
// still end at 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelKeys,
    ::testing::Values(LevelCase{"RightStopsAtNine", 9, {key("Right"), key("Enter")}, 1, 9},
                      LevelCase{"LeftStopsAtOne", 1, {key("Left"), key("Left"), key("Enter")}, 1, 1},
                      LevelCase{"LeftAndRight", 5, {key("Left"), key("Left"), key("Right"), key("Enter")}, 1, 4},
                      LevelCase{"EscRestoresTheLevel", 5, {key("Left"), key("Left"), key("Esc")}, 0, 5},
                      LevelCase{"EscUnchanged", 3, {key("Esc")}, 0, 3},
                      LevelCase{"EnterUnchanged", 3, {key("Enter")}, 1, 3},
                      LevelCase{"CapitalKIsLeft", 5, {kK, key("Enter")}, 1, 4},
                      LevelCase{"CapitalMIsRight", 5, {kM, kM, key("Enter")}, 1, 7},
                      LevelCase{"OtherKeysDoNothing", 5, {kX, key("Enter")}, 1, 5}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST_F(Difficulty, EnterResetsTheWormAndWipesThePlayField) {
    bentWorm();
    // Something drawn on the field that only the wipe removes.
    laatikko(210, 58, 25, 15, 99);
    press({key("Enter")});
    EXPECT_EQ(run(), 1);
    // A second worm put through the same reset gives the expected cells, compared over all entries
    // and not just the eight that were bent.
    kiruluokka start;
    nollaakiru(start);
    EXPECT_TRUE(std::equal(worm.x, worm.x + kiruluokka::kEntries, start.x));
    EXPECT_TRUE(std::equal(worm.y, worm.y + kiruluokka::kEntries, start.y));
    // Every pixel has to be background, so the worm and the food are gone from the back buffer as
    // well as the block.
    EXPECT_EQ(countIndex(dblbuf, 79, 54, 160, 88, kShell), 160 * 88);
}

TEST_F(Difficulty, EscKeepsTheWormAndThePlayField) {
    bentWorm();
    laatikko(210, 58, 25, 15, 99);
    press({key("Right"), key("Esc")});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(worm.x[0], 14);
    EXPECT_EQ(worm.y[0], 9);
    // The block starts at column 210, right of the box's last column 205, so the box never covers
    // it and all 25 * 15 = 375 pixels remain.
    EXPECT_EQ(countIndex(dblbuf, 210, 58, 25, 15, 99), 375);
    EXPECT_TRUE(wormPainted(dblbuf, 14, 9));
}

TEST_F(Difficulty, TheSliderMarkStandsAtSevenPixelsALevel) {
    // From level 1, eight steps right show each level once, and the ninth wait takes Esc. The mark
    // goes from 114 to 170, inside the frame's 112 to 172.
    vaikeus = 1;
    for (int i = 0; i < 8; ++i) keys.push_back(key("Right"));
    press({key("Esc")});
    run();
    std::vector<Shown> waits;
    for (const Shown& s : shown) {
        if (s.atKeyWait) waits.push_back(s);
    }
    ASSERT_EQ(waits.size(), 9u);
    for (int level = 1; level <= 9; ++level) {
        const Shown& s = waits[level - 1];
        const int mark = 107 + 7 * level;
        EXPECT_EQ(s.at(mark, 104), kText) << level;
        EXPECT_EQ(s.at(mark, 105), kText) << level;
        EXPECT_EQ(s.at(mark - 1, 104), kPanel) << level;
        EXPECT_EQ(s.at(mark + 1, 104), kPanel) << level;
        // The slider's frame and the number, one digit, always in one place.
        EXPECT_EQ(s.at(112, 103), kText);
        EXPECT_EQ(s.at(172, 106), kText);
        EXPECT_EQ(s.at(183, 97), kText);
        EXPECT_EQ(s.at(180, 97), kPanel);
    }
}

TEST_F(Difficulty, TheBoxGrowsOutOfAPointOver51Frames) {
    press({key("Esc")});
    run();
    const std::vector<Shown> entry = animationFrames(0, firstKeyWaitFrame().number);
    ASSERT_EQ(entry.size(), 51u);
    for (int k = 0; k < 51; ++k) {
        // Each frame adds a pixel on every side of the point 155, 95. The height is full at k = 18
        // (top 77, 37 rows), while the width goes on to 101 at k = 50.
        const int x = 155 - k, w = 1 + 2 * k;
        const int y = k < 18 ? 95 - k : 77, h = k < 18 ? 1 + 2 * k : 37;
        const Shown& f = entry[k];
        EXPECT_EQ(f.tick, 2 * k);
        EXPECT_EQ(f.at(x, y), kPanel) << k;
        EXPECT_EQ(f.at(x + w - 1, y + h - 1), kPanel) << k;
        EXPECT_EQ(f.at(x - 1, y), kShell) << k;
        EXPECT_EQ(f.at(x + w, y + h - 1), kShell) << k;
        EXPECT_EQ(f.at(x, y - 1), kShell) << k;
        EXPECT_EQ(f.at(x, y + h), kShell) << k;
    }
    // Then the box's contents are shown once, and the screen's own picture.
    EXPECT_EQ(firstKeyWaitFrame().number, 53);
    EXPECT_EQ(firstKeyWaitFrame().at(114, 84), kText);
    // The screen's box (top 78) leaves the animation's top row standing.
    EXPECT_EQ(firstKeyWaitFrame().at(150, 77), kPanel);
}

TEST_F(Difficulty, TheBoxShrinksOver51FramesOverTheRestoredField) {
    press({key("Esc")});
    run();
    const std::vector<Shown> exit = animationFrames(framesAtLastKey, 1000);
    ASSERT_EQ(exit.size(), 51u);
    const int fx = cellX(ruokax), fy = cellY(ruokay);
    for (int k = 0; k < 51; ++k) {
        const int x = 105 + k, w = 101 - 2 * k;
        // The screen's own box is 36 rows high, so it closes at k = 18, and the remaining 33
        // frames show no panel at all. At k = 0 the count is 101 * 36 = 3636, which also proves
        // that row 77, left over from the growing, is already restored.
        const int y = k < 18 ? 78 + k : 96, h = k < 18 ? 36 - 2 * k : 0;
        const Shown& f = exit[k];
        EXPECT_EQ(f.tick - exit[0].tick, 2 * k);
        EXPECT_EQ(countIndex(f.frame.data(), 105, 77, 101, 37, kPanel), w * h) << k;
        if (h > 0) {
            EXPECT_EQ(f.at(x, y), kPanel) << k;
            EXPECT_EQ(f.at(x + w - 1, y + h - 1), kPanel) << k;
        } else {
            // The food comes back from under the box.
            EXPECT_EQ(f.at(fx + 2, fy), kWorm) << k;
        }
        // The contents go before the first shrinking frame.
        EXPECT_EQ(countIndex(f.frame.data(), 105, 77, 101, 37, kText), 0) << k;
    }
}

TEST_F(Difficulty, WithoutSlidingTheBoxComesAndGoesAtOnce) {
    menuscroll = 0;
    press({key("Right"), key("Esc")});
    vaikeus = 4;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(vaikeus, 4);
    // One frame for the opening and one after Right; Esc adds none.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].number, 1);
    EXPECT_EQ(shown[0].tick, 0);
    EXPECT_EQ(shown[0].at(105, 78), kPanel);
    EXPECT_EQ(shown[0].at(105, 77), kShell);
    // Nothing more is presented; the back buffer holds the restored field.
    EXPECT_EQ(headless::framesPresented(), 2);
    // All but 16 of the 3737 pixels are background; those 16 are the food, drawn again where the
    // box stood.
    EXPECT_EQ(countIndex(dblbuf, 105, 77, 101, 37, kShell), 101 * 37 - 16);
}

}  // namespace
