// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The main menu: the sliding panel in and out, the cursor and its wrap, the
// refused "Jatka", Esc, and keys typed while the panel moves.
#include <string>
#include <vector>

#include "menus/valikko.h"
#include "settings/settings.h"
#include "support/printers.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;
using namespace testing_support::colour;

class MainMenu : public PlayTest {
protected:
    MenuChoice run(bool peliloppu) {
        game.peliloppu = peliloppu;
        return valikko(game);
    }
};

struct MenuCase {
    const char* name;
    bool peliloppu;
    std::vector<Key> keys;
    MenuChoice choice;
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class MenuKeys : public MainMenu, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuKeys, ChooseTheItemUnderTheCursor) {
    for (const Key& key : GetParam().keys) keys.push_back(key);
    EXPECT_EQ(run(GetParam().peliloppu), GetParam().choice);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(timerRemoved());
}

const Key kH = key("H");
const Key kP = key("P");
const Key kX = key("x");

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeys,
    ::testing::Values(
        MenuCase{"JatkaWhenAGameWaits", false, {key("Enter")}, MenuChoice::Jatka},
        MenuCase{"JatkaRefusedWithoutAGame", true, {key("Enter"), key("Down"), key("Enter")}, MenuChoice::UusiPeli},
        MenuCase{"UpFromTheTopWrapsToLopeta", true, {key("Up"), key("Enter")}, MenuChoice::Lopeta},
        MenuCase{"UpTwice", true, {key("Up"), key("Up"), key("Enter")}, MenuChoice::Kuoret},
        MenuCase{"DownFromLopetaWrapsToJatka", false, {key("Up"), key("Down"), key("Enter")}, MenuChoice::Jatka},
        MenuCase{
            "DownSevenTimesIsBackAtJatka",
            false,
            {key("Down"), key("Down"), key("Down"), key("Down"), key("Down"), key("Down"), key("Down"), key("Enter")},
            MenuChoice::Jatka},
        MenuCase{"Asetukset",
                 true,
                 {key("Down"), key("Down"), key("Down"), key("Down"), key("Enter")},
                 MenuChoice::Asetukset},
        MenuCase{"CapitalPIsDown", true, {kP, kP, key("Enter")}, MenuChoice::Vaikeusaste},
        MenuCase{"CapitalHIsUp", true, {kH, key("Enter")}, MenuChoice::Lopeta},
        MenuCase{"OtherKeysDoNothing", false, {kX, key("Enter")}, MenuChoice::Jatka},
        MenuCase{"EscFromAnyItem", false, {key("Down"), key("Down"), key("Esc")}, MenuChoice::Esc}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(MainMenu, SlidesInOverTwentyFramesTwoTicksApart) {
    press({key("Esc")});
    run(true);
    const std::vector<Shown> entry = animationFrames(0, firstKeyWaitFrame().number);
    ASSERT_EQ(entry.size(), 20u);
    for (int k = 0; k < 20; ++k) {
        const int x = -90 + 5 * k;
        EXPECT_EQ(entry[k].tick, 2 * k);
        // The panel's right edge, on its bottom row where no text reaches.
        EXPECT_EQ(entry[k].at(x + 99, 195), kPanel) << k;
        EXPECT_EQ(entry[k].at(x + 100, 195), kShell) << k;
        EXPECT_EQ(entry[k].at(x + 99, 196), kShell) << k;
        // No cursor bar while the panel moves.
        EXPECT_EQ(countIndex(entry[k].frame.data(), 0, 83, 106, 113, kCursor), 0) << k;
    }
    // The texts move with the panel: "Jatka" begins at its left edge.
    EXPECT_EQ(entry[19].at(5, 90), kPassive);
    EXPECT_EQ(entry[18].at(0, 90), kPassive);

    // At rest the panel stands at 4, the texts at 10; the last animated
    // frame's column 104 stays behind.
    const Shown& rest = firstKeyWaitFrame();
    EXPECT_EQ(rest.tick, 40);
    EXPECT_EQ(rest.at(3, 195), kShell);
    EXPECT_EQ(rest.at(4, 195), kPanel);
    EXPECT_EQ(rest.at(104, 195), kPanel);
    EXPECT_EQ(rest.at(105, 195), kShell);
    EXPECT_EQ(rest.at(10, 90), kPassive);
    EXPECT_EQ(rest.at(9, 90), kCursor);
}

TEST_F(MainMenu, SlidesOutOverTwentyTwoFramesAndLeavesThePlayField) {
    // A worm whose tail lies under the panel comes back as it leaves.
    const int cells[][2] = {{6, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}};
    for (int i = 0; i < 5; ++i) {
        worm.x[i] = cells[i][0];
        worm.y[i] = cells[i][1];
    }
    for (int i = 5; i < 8; ++i) worm.x[i] = worm.y[i] = 0;
    press({key("Down"), key("Enter")});
    EXPECT_EQ(run(true), MenuChoice::UusiPeli);
    const std::vector<Shown> exit = animationFrames(framesAtLastKey, 1000);
    ASSERT_EQ(exit.size(), 22u);
    for (int k = 0; k < 22; ++k) {
        const int x = 5 - 5 * k;
        EXPECT_EQ(exit[k].tick - exit[0].tick, 2 * k);
        if (x + 99 >= 0) {
            EXPECT_EQ(exit[k].at(x + 99, 195), kPanel) << k;
        }
        EXPECT_EQ(exit[k].at(x + 100, 195), kShell) << k;
        EXPECT_EQ(countIndex(exit[k].frame.data(), 0, 83, 106, 113, kCursor), 0) << k;
    }
    // The last frame draws the panel at -100, wholly off the picture.
    EXPECT_EQ(countIndex(exit[21].frame.data(), 0, 83, 106, 113, kPanel), 0);
    EXPECT_TRUE(wormPainted(exit[21].frame.data(), 2, 8));
    EXPECT_TRUE(wormPainted(exit[21].frame.data(), 3, 8));
}

TEST_F(MainMenu, JatkaIsDrawnInTheTextColourWhenAGameWaits) {
    press({key("Esc")});
    run(false);
    EXPECT_EQ(firstKeyWaitFrame().at(10, 90), kText);
    EXPECT_EQ(firstKeyWaitFrame().at(10, 105), kText);
}

TEST_F(MainMenu, TheCursorBarMarksTheItem) {
    press({key("Up"), key("Esc")});
    run(true);
    // After Up the bar is on "Lopeta", 177 to 191, from 8, 88 wide.
    const Shown& s = shown[shown.size() - 23];
    ASSERT_TRUE(s.atKeyWait);
    EXPECT_EQ(s.at(90, 176), kPanel);
    EXPECT_EQ(s.at(90, 177), kCursor);
    EXPECT_EQ(s.at(90, 191), kCursor);
    EXPECT_EQ(s.at(90, 192), kPanel);
    EXPECT_EQ(s.at(7, 180), kPanel);
    EXPECT_EQ(s.at(8, 180), kCursor);
    EXPECT_EQ(s.at(95, 180), kCursor);
    EXPECT_EQ(s.at(96, 180), kPanel);
    EXPECT_EQ(countIndex(s.frame.data(), 0, 83, 106, 93, kCursor), 0);
}

TEST_F(MainMenu, KeysTypedWhileThePanelSlidesInAreLost) {
    pressDuringFrame(5, {key("Down")});
    pressDuringFrame(12, {key("Esc")});
    press({key("Enter")});
    EXPECT_EQ(run(false), MenuChoice::Jatka);
}

TEST_F(MainMenu, WithoutSlidingItAppearsAndVanishesAtOnce) {
    menuscroll = 0;
    const int cells[][2] = {{4, 8}, {3, 8}, {2, 8}};
    for (int i = 0; i < 3; ++i) {
        worm.x[i] = cells[i][0];
        worm.y[i] = cells[i][1];
    }
    for (int i = 3; i < 8; ++i) worm.x[i] = worm.y[i] = 0;
    press({key("Down"), key("Enter")});
    EXPECT_EQ(run(true), MenuChoice::UusiPeli);
    // A frame for each key, the first at once, and one more as it leaves.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].number, 1);
    EXPECT_EQ(shown[0].tick, 0);
    EXPECT_EQ(headless::framesPresented(), 3);
    const std::uint8_t* last = headless::presentedFrame();
    EXPECT_EQ(countIndex(last, 0, 83, 106, 113, kPanel), 0);
    EXPECT_TRUE(wormPainted(last, 2, 8));
    EXPECT_TRUE(wormPainted(last, 3, 8));
    EXPECT_TRUE(timerRemoved());
}

// A failing comparison names the choice, as the other enums of the game.
TEST(ScopedEnums, AFailureNamesTheValue) {
    EXPECT_EQ(testing::PrintToString(MenuChoice::Ennatykset), "MenuChoice::Ennatykset");
    EXPECT_EQ(testing::PrintToString(static_cast<MenuChoice>(42)), "MenuChoice(42)");
    EXPECT_EQ(testing::PrintToString(platform::KeyUse::Typing), "KeyUse::Typing");
    EXPECT_EQ(testing::PrintToString(platform::Wait::Retrace), "Wait::Retrace");
    EXPECT_EQ(testing::PrintToString(platform::Pump::CatchingUp), "Pump::CatchingUp");
    EXPECT_EQ(testing::PrintToString(texts::Language::English), "Language::English");
}

}  // namespace
