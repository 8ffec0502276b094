// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The palette editor: moving the cursor, stepping the five colours without
// bounds, the live redraw in the new colours, and saving on every way out.
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "game/state.h"
#include "game/worm.h"
#include "settings/settings.h"
#include "shells/editori.h"
#include "support/screen_test.h"
#include "timing/timer.h"

namespace {

using namespace testing_support;

constexpr int kFill = 200;

// The known colours with 77 in the unused sixth entry, on a shell of kFill.
class EditorTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        menuscroll = 0;
        std::memset(kuva, kFill, sizeof kuva);
        std::memcpy(dblbuf, kuva, sizeof dblbuf);
        paletti[kUnusedColour] = 77;
    }

    // Runs the editor; keyWaits[i].frame is the frame on show at key wait i.
    void run(const std::vector<Key>& pressed, const char* shell = "kuori.pcx    ") {
        press(pressed);
        editoipaletti(shell, game);
    }

    // The panel row the cursor bar stands on, from its top edge.
    static int cursorRow(const std::vector<std::uint8_t>& frame) {
        constexpr int kTops[] = {27, 42, 57, 72, 87, 117};
        for (int row = 0; row < 6; ++row) {
            const int top = kTops[row];
            if (pixel(frame.data(), 112, top) == paletti[kCursorColour] &&
                pixel(frame.data(), 112, top - 1) != paletti[kCursorColour])
                return row;
        }
        return -1;
    }
};

TEST_F(EditorTest, UpAndDownWrapAroundTheSixRows) {
    run({key("Up"), key("Down"), key("Down"), key("Down"), key("Down"), key("Down"), key("Down"), key("Down"),
         key("Esc")});
    std::vector<int> rows;
    for (const KeyWait& wait : keyWaits) rows.push_back(cursorRow(wait.frame));
    EXPECT_EQ(rows, (std::vector<int>{0, 5, 0, 1, 2, 3, 4, 5, 0}));
}

TEST_F(EditorTest, RightOnTheMenuRowRecoloursEveryBoxAtOnce) {
    run({key("Down"), key("Right"), key("Esc")});
    ASSERT_EQ(keyWaits.size(), 3u);
    const std::uint8_t* before = keyWaits[1].frame.data();
    const std::uint8_t* after = keyWaits[2].frame.data();
    struct Place {
        const char* what;
        int x, y;
    };
    for (const Place& p : {Place{"panel", 300, 180}, Place{"menu box", 100, 190}, Place{"score box", 70, 35},
                           Place{"row 1 sample", 270, 49}, Place{"row 1 sample corner", 294, 55}}) {
        EXPECT_EQ(pixel(before, p.x, p.y), colour::kPanel) << p.what;
        EXPECT_EQ(pixel(after, p.x, p.y), 11) << p.what;
    }
    EXPECT_EQ(paletti[kPanelColour], 11);
    EXPECT_EQ(readFile("kuori.pal"), "1\r\n11\r\n20\r\n30\r\n40\r\n");
}

TEST_F(EditorTest, WormColourBelowZeroIsDrawnAs255AndTheFrameFollows) {
    paletti[kWormColour] = 0;
    run({key("Left"), key("Esc")});
    EXPECT_EQ(paletti[kWormColour], -1);
    const std::uint8_t* after = keyWaits[1].frame.data();
    EXPECT_EQ(pixel(after, 270, 34), 255) << "row 0 sample";
    EXPECT_EQ(pixel(after, 85, 57), 255) << "sample worm";
    EXPECT_EQ(pixel(after, 78, 70), 255) << "play-field frame, left";
    EXPECT_EQ(pixel(after, 100, 54), 255) << "play-field frame, top";
    EXPECT_EQ(kuva[143 * 320 + 239], 255) << "the frame is redrawn into the shell picture";
    EXPECT_EQ(readFile("kuori.pal"), "-1\r\n10\r\n20\r\n30\r\n40\r\n");
}

TEST_F(EditorTest, ValuesHaveNoBoundsAndAreStoredUnchanged) {
    paletti[kTextColour] = 255;
    paletti[kPassiveColour] = INT_MAX;
    paletti[kCursorColour] = INT_MIN;
    run({key("Down"), key("Down"), key("Right"), key("Down"), key("Right"), key("Down"), key("Left"), key("Esc")});
    EXPECT_EQ(paletti[kTextColour], 256);
    EXPECT_EQ(paletti[kPassiveColour], INT_MIN);
    EXPECT_EQ(paletti[kCursorColour], INT_MAX);
    EXPECT_EQ(paletti[kUnusedColour], 77);
    EXPECT_EQ(pixel(keyWaits.back().frame.data(), 270, 64), 0) << "256 is drawn as index 0";
    EXPECT_EQ(readFile("kuori.pal"), "1\r\n10\r\n256\r\n-2147483648\r\n2147483647\r\n");
}

TEST_F(EditorTest, LettersStepLikeTheArrowsTheyShareCodesWith) {
    // P is Down, M is Right, K is Left and H is Up.
    run({key("P"), key("M"), key("M"), key("P"), key("K"), key("H"), key("H"), key("Esc")});
    std::vector<int> rows;
    for (const KeyWait& wait : keyWaits) rows.push_back(cursorRow(wait.frame));
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 1, 1, 2, 2, 1, 0}));
    EXPECT_EQ(readFile("kuori.pal"), "1\r\n12\r\n19\r\n30\r\n40\r\n");
}

TEST_F(EditorTest, LeftAndRightDoNothingOnLopeta) {
    run({key("Up"), key("Left"), key("Right"), key("Esc")});
    EXPECT_EQ(readFile("kuori.pal"), "1\r\n10\r\n20\r\n30\r\n40\r\n");
}

struct LeaveCase {
    const char* name;
    std::vector<Key> keys;
    std::size_t keyWaits;
};

class EditorLeaveTest : public EditorTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(EditorLeaveTest, LeavingAlwaysSaves) {
    writeFile("kuori.pal", "9\r\n9\r\n9\r\n9\r\n9\r\nextra\r\n");
    run(GetParam().keys);
    EXPECT_EQ(keyWaits.size(), GetParam().keyWaits);
    EXPECT_EQ(readFile("kuori.pal"), "1\r\n10\r\n20\r\n30\r\n40\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorLeaveTest,
    ::testing::Values(LeaveCase{"EscOnAColourRow", {key("Down"), key("Down"), key("Esc")}, 3},
                      LeaveCase{"EnterOnLopeta", {key("Up"), key("Enter")}, 2},
                      LeaveCase{"EnterOnAColourRowStays", {key("Enter"), key("Enter"), key("Up"), key("Enter")}, 4},
                      LeaveCase{"EscOnLopeta", {key("Up"), key("Esc")}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, SchemeFileKeepsItsLetterCase) {
    writeFile("B.PAL", "1\r\n10\r\n20\r\n30\r\n40\r\n");
    run({key("Right"), key("Esc")}, "B.pcx        ");
    EXPECT_EQ(readFile("B.PAL"), "2\r\n10\r\n20\r\n30\r\n40\r\n");
    EXPECT_FALSE(std::filesystem::exists("B.pal"));
}

TEST_F(EditorTest, NameThatIsNoShellSavesNothing) {
    run({key("Right"), key("Esc")}, "             ");
    EXPECT_EQ(paletti[kWormColour], 2);
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(EditorTest, EditorScreenLayout) {
    run({key("Up"), key("Esc")});
    const std::uint8_t* f = keyWaits[0].frame.data();
    // The panel 110, 10, 200 x 180 with the cursor bar 112, 27, 194 x 21.
    EXPECT_EQ(pixel(f, 110, 10), colour::kPanel);
    EXPECT_EQ(pixel(f, 309, 189), colour::kPanel);
    EXPECT_EQ(pixel(f, 109, 10), kFill);
    EXPECT_EQ(pixel(f, 310, 189), kFill);
    EXPECT_EQ(pixel(f, 112, 27), colour::kCursor);
    EXPECT_EQ(pixel(f, 305, 47), colour::kCursor);
    EXPECT_EQ(pixel(f, 306, 47), colour::kPanel);
    EXPECT_EQ(pixel(f, 111, 27), colour::kPanel);
    // The samples 25 x 7 at 270, seen with the cursor on "Lopeta".
    const std::uint8_t* g = keyWaits[1].frame.data();
    const int tops[] = {34, 49, 64, 79, 94};
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(pixel(g, 270, tops[e]), paletti[e]) << e;
        EXPECT_EQ(pixel(g, 294, tops[e] + 6), paletti[e]) << e;
        EXPECT_EQ(pixel(g, 295, tops[e] + 6), colour::kPanel) << e;
        EXPECT_EQ(pixel(g, 269, tops[e]), colour::kPanel) << e;
    }
    // The menu mock-up: its box, its bar on the second item, the score box.
    EXPECT_EQ(pixel(f, 4, 83), colour::kPanel);
    EXPECT_EQ(pixel(f, 103, 195), colour::kPanel);
    EXPECT_EQ(pixel(f, 8, 103), colour::kCursor);
    EXPECT_EQ(pixel(f, 95, 117), colour::kCursor);
    EXPECT_EQ(pixel(f, 4, 4), colour::kPanel);
    EXPECT_EQ(pixel(f, 73, 38), colour::kPanel);
    EXPECT_EQ(pixel(f, 74, 38), kFill);
}

TEST_F(EditorTest, AnimationsShowOneFrameEveryTwoTicks) {
    menuscroll = 1;
    ruokax = 2;  // the food left of the panel, where the exit redraws it
    // The shell screen holds the tick while the editor runs.
    installTick();
    const int before = headless::framesPresented();
    const std::int64_t start = headless::tick();
    std::vector<Frame> ticks;
    press({key("Esc")});
    atTickWait = [&ticks] { ticks.push_back(presentedFrame()); };
    editoipaletti("kuori.pcx", game);
    DeinitTimer();
    // 20 + 43 entry frames, the editor, 22 + 43 exit frames.
    EXPECT_EQ(headless::framesPresented() - before, 129);
    EXPECT_EQ(headless::tick() - start, 2 * 128);
    ASSERT_EQ(ticks.size(), 256u);

    // The menu at rest at the end of its slide in: 5, 83, 100 x 113.
    const std::uint8_t* menuIn = ticks[2 * 19].data();
    EXPECT_EQ(pixel(menuIn, 5, 83), colour::kPanel);
    EXPECT_EQ(pixel(menuIn, 104, 195), colour::kPanel);
    EXPECT_EQ(pixel(menuIn, 4, 83), kFill);
    EXPECT_EQ(pixel(menuIn, 105, 83), kFill);
    // The panel at rest at the end of its slide, with the animation's samples:
    // the menu colour twice, "Kiru" one row higher.
    const std::uint8_t* panelIn = ticks[2 * 62].data();
    EXPECT_EQ(pixel(panelIn, 110, 10), colour::kPanel);
    EXPECT_EQ(pixel(panelIn, 270, 19), colour::kWorm);
    EXPECT_EQ(pixel(panelIn, 270, 34), colour::kPanel);
    EXPECT_EQ(pixel(panelIn, 270, 49), colour::kPanel);
    EXPECT_EQ(pixel(panelIn, 270, 64), colour::kText);
    EXPECT_EQ(pixel(panelIn, 270, 79), colour::kPassive);
    EXPECT_EQ(pixel(panelIn, 270, 94), colour::kCursor);
    EXPECT_EQ(pixel(panelIn, 112, 27), colour::kPanel) << "no cursor bar while sliding";
    // The last frame of the exit: the panel has left, the food is back.
    const std::uint8_t* last = ticks.back().data();
    EXPECT_EQ(pixel(last, 200, 100), kFill);
    EXPECT_EQ(pixel(last, 50, 150), kFill);
    EXPECT_EQ(pixel(last, 82, 96), colour::kWorm) << "the food at column 2, row 7";
}

// Frames drawn by the editor's geometry in a given scheme, each step drawn
// onto the frame before it, as the editor draws into the back buffer.
class EditorFrameModel {
public:
    EditorFrameModel(const Frame& start, const GameState& game) : game_(game) {
        std::memcpy(dblbuf, start.data(), sizeof dblbuf);
    }

    int c[5] = {1, 10, 20, 30, 40};

    void restore(int x, int y, int w, int h) { piirrakuva(x, y, x, y, w, h); }
    void wormAndFood() { piirrakiru(game_); }
    void menu(int x) {
        laatikko(x, 83, 100, 113, c[1]);
        text("Jatka", x, 88, c[3]);
        for (int k = 0; k < 6; ++k) text(kMenuItems[k], x, 103 + 15 * k, c[2]);
    }
    // The panel as it slides: seven labels, six samples.
    void slidingPanel(int p) {
        laatikko(p, 10, 200, 180, c[1]);
        const char* labels[] = {"Kiru", "Pelialue", "Valikko", "Teksti", "Pass.Teksti", "Kursori"};
        const int labelTops[] = {15, 30, 45, 60, 75, 90};
        for (int i = 0; i < 6; ++i) text(labels[i], p + 5, labelTops[i], c[2]);
        text("Lopeta", p + 5, 120, c[2]);
        const int sampleTops[] = {19, 34, 49, 64, 79, 94};
        const int sampleEntries[] = {0, 1, 1, 2, 3, 4};
        for (int i = 0; i < 6; ++i) laatikko(p + 160, sampleTops[i], 25, 7, c[sampleEntries[i]]);
    }
    void screen(int row) {
        paletti[kWormColour] = c[0];
        pelialueenViivat();
        restore(77, 53, 40, 95);
        laatikko(4, 4, 70, 35, c[1]);
        laatikko(4, 83, 100, 113, c[1]);
        laatikko(85, 57, 40, 8, c[0]);
        laatikko(8, 103, 88, 15, c[4]);
        text("Jatka", 10, 88, c[3]);
        for (int k = 0; k < 6; ++k) text(kMenuItems[k], 10, 103 + 15 * k, c[2]);
        text("pisteet:", 10, 6, c[2]);
        text("0", 10, 22, c[2]);
        laatikko(110, 10, 200, 180, c[1]);
        const int barTops[] = {27, 42, 57, 72, 87, 117};
        laatikko(112, barTops[row], 194, 21, c[4]);
        const int sampleTops[] = {34, 49, 64, 79, 94};
        for (int i = 0; i < 5; ++i) laatikko(270, sampleTops[i], 25, 7, c[i]);
        const char* labels[] = {"Kiru", "Valikko", "Teksti", "Pass.Teksti", "Kursori", "Lopeta"};
        const int labelTops[] = {30, 45, 60, 75, 90, 120};
        for (int i = 0; i < 6; ++i) text(labels[i], 115, labelTops[i], c[2]);
    }
    void keep() { frames.emplace_back(dblbuf, dblbuf + sizeof dblbuf); }

    std::vector<Frame> frames;

private:
    static constexpr const char* kMenuItems[] = {"Uusi peli", "Vaikeusaste", "Enn\x84tykset",
                                                 "Asetukset", "Kuoret",      "Lopeta"};
    GameState game_;
};

TEST_F(EditorTest, EveryFrameShowsTheMenuAndThePanelWhereTheirPlacesSay) {
    menuscroll = 1;
    nollaakiru(worm);
    ruokax = 2;  // the food left of the panel, where the exit redraws it
    std::memset(font, 1, sizeof font);
    const Frame start(dblbuf, dblbuf + sizeof dblbuf);
    installTick();
    forget();
    press({key("Down"), key("Right"), key("Esc")});
    editoipaletti("kuori.pcx", game);
    DeinitTimer();
    seeFinalFrame();
    EXPECT_EQ(framesMissed, 0);

    std::memset(kuva, kFill, sizeof kuva);
    EditorFrameModel m(start, game);
    for (int x = -90; x <= 5; x += 5) {
        m.restore(0, 83, 6, 113);
        m.menu(x);
        m.keep();
    }
    for (int p = 320; p >= 110; p -= 5) {
        m.restore(310, 10, 10, 190);
        m.slidingPanel(p);
        m.keep();
    }
    m.screen(0);
    m.keep();
    m.screen(1);
    m.keep();
    // Right on the menu row: everything in the menu colour follows at once.
    m.c[1] = 11;
    m.screen(1);
    m.keep();
    m.restore(79, 54, 160, 88);
    for (int x = 5; x >= -100; x -= 5) {
        m.restore(0, 83, 106, 113);
        m.wormAndFood();
        m.slidingPanel(110);
        m.menu(x);
        m.keep();
    }
    for (int p = 110; p <= 320; p += 5) {
        m.restore(110, 10, 210, 180);
        m.slidingPanel(p);
        m.keep();
    }

    ASSERT_EQ(shown.size(), m.frames.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(firstDifference(shown[i].frame, m.frames[i]), "") << "frame " << i;
    }
}

}  // namespace
