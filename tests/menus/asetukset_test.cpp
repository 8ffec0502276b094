// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The settings screen: the two switches, the cursor's wrap, leaving, and the
// sliding panel that follows menuscroll as it stands when it moves.
#include <string>
#include <vector>

#include "menus/asetukset.h"
#include "settings/settings.h"
#include "support/screen_test.h"
#include "timing/keys.h"

namespace {

using namespace testing_support;
using namespace testing_support::colour;

class Settings : public PlayTest {
protected:
    void run() { asetukset(game); }
    std::vector<Shown> keyWaits() const {
        std::vector<Shown> waits;
        for (const Shown& s : shown) {
            if (s.atKeyWait) waits.push_back(s);
        }
        return waits;
    }
};

struct SettingsCase {
    const char* name;
    std::vector<Key> keys;
    int sounds;
    int menuscroll;
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class SettingsKeys : public Settings, public ::testing::WithParamInterface<SettingsCase> {};

// Every sequence ends the screen with its last key: nothing is left over and
// nothing more is asked for.
TEST_P(SettingsKeys, FlipAndLeave) {
    for (const Key& key : GetParam().keys) keys.push_back(key);
    run();
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(sounds, GetParam().sounds);
    EXPECT_EQ(menuscroll, GetParam().menuscroll);
    EXPECT_TRUE(timerRemoved());
}

const Key kH = key("H");
const Key kP = key("P");
const Key kX = key("x");

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsKeys,
    ::testing::Values(
        SettingsCase{"SoundsOff", {key("Enter"), key("Esc")}, 0, 1},
        SettingsCase{"SoundsTwiceIsBack", {key("Enter"), key("Enter"), key("Esc")}, 1, 1},
        SettingsCase{"SlidingOff", {key("Down"), key("Enter"), key("Esc")}, 1, 0},
        SettingsCase{"UpFromTheTopIsLopeta", {key("Up"), key("Enter")}, 1, 1},
        SettingsCase{"DownFromLopetaIsSounds", {key("Down"), key("Down"), key("Down"), key("Enter"), key("Esc")}, 0, 1},
        SettingsCase{"CapitalPIsDown", {kP, key("Enter"), key("Esc")}, 1, 0},
        SettingsCase{"CapitalHIsUp", {kH, kH, key("Enter"), key("Esc")}, 1, 0},
        SettingsCase{"BothOff", {key("Enter"), key("Down"), key("Enter"), key("Down"), key("Enter")}, 0, 0},
        SettingsCase{"OtherKeysDoNothing", {kX, key("Esc")}, 1, 1}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST_F(Settings, FlipsOffSettingsOn) {
    sounds = 0;
    menuscroll = 0;
    press({key("Enter"), key("Down"), key("Enter"), key("Esc")});
    run();
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(menuscroll, 1);
}

TEST_F(Settings, TheValueTextFollowsEachChange) {
    press({key("Enter"), key("Enter"), key("Esc")});
    run();
    const std::vector<Shown> waits = keyWaits();
    ASSERT_EQ(waits.size(), 3u);
    // Which pixels of a stretch of rows 150-209 are text.
    auto textIn = [](const Shown& s, int top, int rows) {
        std::vector<bool> mask;
        for (int y = top; y < top + rows; ++y) {
            for (int x = 150; x < 210; ++x) mask.push_back(s.at(x, y) == kText);
        }
        return mask;
    };
    auto value = [&](const Shown& s) { return textIn(s, 110, 14); };
    EXPECT_NE(value(waits[0]), value(waits[1]));
    EXPECT_EQ(value(waits[0]), value(waits[2]));
    // Both "Päällä" at first; then "Poissa" beside the sliding's "Päällä".
    EXPECT_EQ(textIn(waits[0], 110, 14), textIn(waits[0], 125, 14));
    EXPECT_NE(textIn(waits[1], 110, 14), textIn(waits[1], 125, 14));
}

TEST_F(Settings, TheCursorBarStandsOnTheItem) {
    press({key("Down"), key("Down"), key("Esc")});
    run();
    const std::vector<Shown> waits = keyWaits();
    ASSERT_EQ(waits.size(), 3u);
    for (int item = 0; item < 3; ++item) {
        const int top = 107 + 15 * item;
        EXPECT_EQ(waits[item].at(205, top - 1), kPanel) << item;
        EXPECT_EQ(waits[item].at(205, top), kCursor) << item;
        EXPECT_EQ(waits[item].at(205, top + 18), kCursor) << item;
        EXPECT_EQ(waits[item].at(206, top), kPanel) << item;
        EXPECT_EQ(waits[item].at(11, top), kPanel) << item;
        EXPECT_EQ(waits[item].at(12, top), kCursor) << item;
        EXPECT_EQ(countIndex(waits[item].frame.data(), 12, 100, 194, 60, kCursor),
                  194 * 19 - countIndex(waits[item].frame.data(), 12, top, 194, 19, kText))
            << item;
    }
}

TEST_F(Settings, SlidesInOver42FramesFromTheLeft) {
    press({key("Esc")});
    run();
    const std::vector<Shown> entry = animationFrames(0, keyWaits()[0].number);
    ASSERT_EQ(entry.size(), 42u);
    for (int k = 0; k < 42; ++k) {
        const int x = -200 + 5 * k;
        EXPECT_EQ(entry[k].tick, 2 * k);
        if (x + 199 >= 0) {
            EXPECT_EQ(entry[k].at(x + 199, 159), kPanel) << k;
            EXPECT_EQ(entry[k].at(x + 199, 160), kShell) << k;
        }
        EXPECT_EQ(entry[k].at(x + 200, 159), kShell) << k;
        if (x > 0) {
            EXPECT_EQ(entry[k].at(x - 1, 130), kShell) << k;
        }
        // The labels 5 in from the panel's edge, no cursor bar.
        if (x + 5 >= 0) {
            EXPECT_EQ(entry[k].at(x + 5, 112), kText) << k;
        }
        EXPECT_EQ(countIndex(entry[k].frame.data(), 0, 100, 320, 60, kCursor), 0) << k;
    }
    // At rest at 10: the last animated frame's columns 5-9 stay behind.
    const Shown rest = keyWaits()[0];
    EXPECT_EQ(rest.at(4, 159), kShell);
    EXPECT_EQ(rest.at(5, 159), kPanel);
    EXPECT_EQ(rest.at(209, 159), kPanel);
    EXPECT_EQ(rest.at(210, 159), kShell);
}

TEST_F(Settings, SlidesOutOver42FramesOverTheRedrawnWorm) {
    press({key("Esc")});
    run();
    const std::vector<Shown> exit = animationFrames(framesAtLastKey, 1000);
    ASSERT_EQ(exit.size(), 42u);
    for (int k = 0; k < 42; ++k) {
        const int x = 10 - 5 * k;
        EXPECT_EQ(exit[k].tick - exit[0].tick, 2 * k);
        EXPECT_EQ(exit[k].at(x + 199, 159), kPanel) << k;
        EXPECT_EQ(exit[k].at(x + 200, 159), kShell) << k;
    }
    // The last frame leaves the panel's five rightmost columns, 0-4, and the
    // worm lies on the play field again.
    const Shown& last = exit.back();
    EXPECT_EQ(countIndex(last.frame.data(), 0, 100, 210, 60, kPanel), 5 * 60);
    for (int column = 6; column <= 13; ++column) EXPECT_TRUE(wormPainted(last.frame.data(), column, 12)) << column;
}

TEST_F(Settings, SwitchingSlidingOffMakesThisVeryExitInstant) {
    press({key("Down"), key("Enter"), key("Esc")});
    run();
    // No frame after the last key; the back buffer holds the restored area
    // with the worm, for the main menu to present.
    EXPECT_EQ(headless::framesPresented(), framesAtLastKey);
    EXPECT_EQ(countIndex(dblbuf, 0, 100, 210, 60, kPanel), 0);
    for (int column = 6; column <= 13; ++column) EXPECT_TRUE(wormPainted(dblbuf, column, 12)) << column;
}

TEST_F(Settings, SwitchingSlidingOnMakesThisVeryExitSlide) {
    menuscroll = 0;
    press({key("Down"), key("Enter"), key("Esc")});
    run();
    // It appeared at once: its first frame is the one that waits for a key.
    EXPECT_EQ(shown[0].number, 1);
    EXPECT_TRUE(shown[0].atKeyWait);
    EXPECT_EQ(animationFrames(framesAtLastKey, 1000).size(), 42u);
}

}  // namespace
