// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The shell selection screen: stepping and scrolling the list, the marks,
// leaving, reloading the selected shell on every pass, the palette editor
// from F12, and a shell picture that vanishes while the screen runs.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "game/state.h"
#include "game/worm.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "shells/kuoret.h"
#include "shells/kuoriluokka.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;

constexpr int kFillBase = 100;

std::string shellName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "s%02d.pcx", i);
    return name;
}

// What a frame of the screen shows.
struct Sight {
    int selected;  // the shell on show behind the panels
    int row;       // the cursor bar's row, -1 when there is none
    bool upMark;
    bool downMark;
    int panel;  // the list panel's colour

    bool operator==(const Sight&) const = default;
};

Sight look(const std::uint8_t* frame) {
    Sight s{pixel(frame, 0, 0) - kFillBase, -1, pixel(frame, 169, 12) == paletti[kTextColour],
            pixel(frame, 169, 150) == paletti[kTextColour], pixel(frame, 313, 190)};
    for (int y = 5; y < 195; ++y) {
        if (pixel(frame, 163, y) == (paletti[kCursorColour] & 0xFF)) {
            s.row = (y - 7) / 15;
            break;
        }
    }
    return s;
}

class ShellScreenTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        menuscroll = 0;
    }

    // Shells s01.pcx ... with the fills 101, 102, ...
    static void makeShells(int count) {
        for (int i = 1; i <= count; ++i) writePcx(shellName(i), static_cast<std::uint8_t>(kFillBase + i));
    }

    // Runs the screen with the keys; before is called at every key wait
    // with its number, before the frame is looked at.
    void run(const std::vector<Key>& pressed, std::function<void(std::size_t)> before = {}) {
        press(pressed);
        atKeyWait = [this, before](std::size_t i) {
            if (before) before(i);
            sights.push_back(look(headless::presentedFrame()));
        };
        kuoret(game);
    }

    std::vector<Sight> sights;
};

struct StepCase {
    const char* name;
    int shells;
    std::vector<Key> keys;                            // the last one leaves
    std::vector<std::pair<int, int>> selectedAndRow;  // at each key wait
};

class ShellStepTest : public ShellScreenTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ShellStepTest, CursorAndListMoveAsTheKeysSay) {
    makeShells(GetParam().shells);
    run(GetParam().keys);
    std::vector<std::pair<int, int>> seen;
    for (const Sight& s : sights) seen.emplace_back(s.selected, s.row);
    EXPECT_EQ(seen, GetParam().selectedAndRow);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ShellStepTest,
    ::testing::Values(
        StepCase{"ThreeShellsStopAtTheLastAndTheFirst",
                 3,
                 {key("Down"), key("Down"), key("Down"), key("Up"), key("Up"), key("Up"), key("Esc")},
                 {{1, 0}, {2, 1}, {3, 2}, {3, 2}, {2, 1}, {1, 0}, {1, 0}}},
        StepCase{"LettersPAndHStepLikeTheArrows", 3, {key("P"), key("H"), key("Esc")}, {{1, 0}, {2, 1}, {1, 0}}},
        StepCase{"LettersIAndQPageLikePgUpAndPgDn",
                 25,
                 {key("Q"), key("Q"), key("I"), key("I"), key("Esc")},
                 {{1, 0}, {11, 9}, {21, 9}, {11, 0}, {1, 0}}},
        StepCase{"OtherKeysDoNothing",
                 3,
                 {key("x"), key("Left"), key("Right"), key("Esc")},
                 {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
        StepCase{"DownFromRowNineScrollsByOne",
                 25,
                 {key("Down"), key("Down"), key("Down"), key("Down"), key("Down"), key("Down"), key("Down"),
                  key("Down"), key("Down"), key("Down"), key("Esc")},
                 {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 9}, {11, 9}}},
        StepCase{
            "PagesOfTwentyFive",
            25,
            {key("PgDn"), key("PgDn"), key("PgDn"), key("PgDn"), key("PgUp"), key("PgUp"), key("PgUp"), key("Esc")},
            {{1, 0}, {11, 9}, {21, 9}, {25, 9}, {25, 9}, {15, 0}, {5, 0}, {1, 0}}},
        StepCase{"UpFromRowZeroScrollsBack",
                 25,
                 {key("PgDn"), key("PgDn"), key("PgUp"), key("Up"), key("Esc")},
                 {{1, 0}, {11, 9}, {21, 9}, {11, 0}, {10, 0}}},
        StepCase{"TenShellsFillTheListWithoutScrolling",
                 10,
                 {key("PgDn"), key("PgDn"), key("Down"), key("Esc")},
                 {{1, 0}, {10, 9}, {10, 9}, {10, 9}}},
        StepCase{"OneShell", 1, {key("Down"), key("PgDn"), key("Up"), key("Esc")}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellScreenTest, MarksShowWhereMoreNamesLie) {
    makeShells(25);
    run({key("PgDn"), key("Down"), key("PgDn"), key("PgDn"), key("Esc")});
    ASSERT_EQ(sights.size(), 5u);
    // Entries 1-10, 2-11, 3-12, 13-22, 16-25.
    EXPECT_FALSE(sights[0].upMark);
    EXPECT_TRUE(sights[0].downMark);
    EXPECT_TRUE(sights[1].upMark);
    EXPECT_TRUE(sights[2].downMark);
    EXPECT_TRUE(sights[3].downMark);
    EXPECT_TRUE(sights[4].upMark);
    EXPECT_FALSE(sights[4].downMark);
}

TEST_F(ShellScreenTest, NoMarksWhenAllNamesFit) {
    makeShells(10);
    run({key("PgDn"), key("Esc")});
    for (const Sight& s : sights) {
        EXPECT_FALSE(s.upMark);
        EXPECT_FALSE(s.downMark);
    }
}

TEST_F(ShellScreenTest, MarksAreTheSmallTriangles) {
    makeShells(25);
    std::vector<std::uint8_t> frame;
    // Entries 12-21 with the cursor on row 4, clear of both marks.
    run({key("PgDn"), key("PgDn"), key("Up"), key("Up"), key("Up"), key("Up"), key("Up"), key("Esc")},
        [&frame](std::size_t i) {
            if (i == 7) frame.assign(headless::presentedFrame(), headless::presentedFrame() + 64000);
        });
    ASSERT_EQ(sights.back().row, 4);
    const std::vector<std::string> up = {".......", "...#...", "..###..", ".#####.", ".#####.", "......."};
    const std::vector<std::string> down = {".......", ".#####.", ".#####.", "..###..", "...#...", "......."};
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            const int upColour = up[r][c] == '#' ? paletti[kTextColour] : paletti[kPanelColour];
            const int downColour = down[r][c] == '#' ? paletti[kTextColour] : paletti[kPanelColour];
            EXPECT_EQ(pixel(frame.data(), 166 + c, 11 + r), upColour) << "up mark " << c << ", " << r;
            EXPECT_EQ(pixel(frame.data(), 166 + c, 146 + r), downColour) << "down mark " << c << ", " << r;
        }
    }
}

class LeaveKeyTest : public ShellScreenTest, public ::testing::WithParamInterface<Key> {};

TEST_P(LeaveKeyTest, LeavingKeepsTheShellUnderTheCursor) {
    makeShells(5);
    writeFile("kuoret.dat", "s01.pcx      \r\n");
    run({key("Down"), key("Down"), GetParam()});
    EXPECT_EQ(readFile("kuoret.dat"), "s03.pcx      \r\n");
    EXPECT_EQ(kuva[0], kFillBase + 3);
    EXPECT_EQ(paletti[kPanelColour], colour::kPanel);
    EXPECT_EQ(platform::timerDivisor(), 0) << "the tick is removed";
    EXPECT_EQ(platform::timerHandler(), platform::systemClock);
}

INSTANTIATE_TEST_SUITE_P(Keys, LeaveKeyTest, ::testing::Values(key("Enter"), key("Esc")),
                         [](const auto& info) { return info.param == key("Enter") ? "Enter" : "Esc"; });

struct OpenCase {
    const char* name;
    const char* record;  // nullptr: no kuoret.dat
    int selected;
    const char* recordAfter;
};

class OpenOnShellInUseTest : public ShellScreenTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenOnShellInUseTest, ListOpensOnTheShellInUse) {
    makeShells(25);
    if (GetParam().record != nullptr) writeFile("kuoret.dat", GetParam().record);
    run({key("Esc")});
    ASSERT_EQ(sights.size(), 1u);
    EXPECT_EQ(sights[0].selected, GetParam().selected);
    EXPECT_EQ(sights[0].row, 0);
    EXPECT_EQ(readFile("kuoret.dat"), GetParam().recordAfter);
}

INSTANTIATE_TEST_SUITE_P(Records, OpenOnShellInUseTest,
                         ::testing::Values(OpenCase{"Recorded", "s07.pcx      \r\n", 7, "s07.pcx      \r\n"},
                                           OpenCase{"OtherLetterCase", "S07.PCX\r\n", 7, "s07.pcx      \r\n"},
                                           OpenCase{"LastShell", "s25.pcx\r\n", 25, "s25.pcx      \r\n"},
                                           OpenCase{"NoSuchShell", "nothere.pcx\r\n", 1, "s01.pcx      \r\n"},
                                           OpenCase{"EmptyRecord", "", 1, "s01.pcx      \r\n"},
                                           OpenCase{"NoRecord", nullptr, 1, "s01.pcx      \r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellScreenTest, LastShellInTheTopRowShowsOnlyTheUpMark) {
    makeShells(25);
    writeFile("kuoret.dat", "s25.pcx\r\n");
    run({key("Down"), key("PgDn"), key("Esc")});
    for (const Sight& s : sights) {
        EXPECT_EQ(s.selected, 25);
        EXPECT_EQ(s.row, 0);
        EXPECT_TRUE(s.upMark);
        EXPECT_FALSE(s.downMark);
    }
}

TEST_F(ShellScreenTest, EveryPassReadsTheSelectedShellFromItsFiles) {
    makeShells(2);
    run({key("x"), key("x"), key("Esc")}, [](std::size_t i) {
        if (i == 1) {
            writePcx("s01.pcx", kFillBase + 50);
            writeFile("s01.pal", "1\r\n11\r\n20\r\n30\r\n41\r\n");
        }
    });
    ASSERT_EQ(sights.size(), 3u);
    EXPECT_EQ(sights[0].selected, 1);
    EXPECT_EQ(sights[0].panel, colour::kPanel);
    EXPECT_EQ(sights[2].selected, 50);
    EXPECT_EQ(sights[2].panel, 11);
    EXPECT_EQ(sights[2].row, 0);
}

TEST_F(ShellScreenTest, EveryShellShownGetsASchemeFile) {
    makeShells(5);
    writeFile("s02.pal", "2\r\n12\r\n22\r\n32\r\n42\r\n");
    run({key("Down"), key("Down"), key("Esc")});
    EXPECT_EQ(sights[1].panel, 12);
    EXPECT_EQ(readFile("s01.pal"), "1\r\n10\r\n20\r\n30\r\n40\r\n");
    EXPECT_EQ(readFile("s02.pal"), "2\r\n12\r\n22\r\n32\r\n42\r\n");
    EXPECT_EQ(readFile("s03.pal"), "1\r\n10\r\n20\r\n30\r\n40\r\n");
    EXPECT_FALSE(std::filesystem::exists("s04.pal"));
}

TEST_F(ShellScreenTest, ShellFoundWhateverTheFilesLetterCase) {
    writePcx("B.PCX", kFillBase + 2);
    writePcx("a.pcx", kFillBase + 1);
    writeFile("B.PAL", "1\r\n13\r\n20\r\n30\r\n40\r\n");
    run({key("Down"), key("Esc")});
    ASSERT_EQ(sights.size(), 2u);
    EXPECT_EQ(sights[1].selected, 2);
    EXPECT_EQ(sights[1].panel, 13);
    EXPECT_EQ(readFile("kuoret.dat"), "B.pcx        \r\n");
    EXPECT_FALSE(std::filesystem::exists("B.pal"));
}

TEST_F(ShellScreenTest, RemovedPictureEndsTheProgramWithTheTickRemoved) {
    makeShells(3);
    ::testing::internal::CaptureStdout();
    try {
        run({key("Down"), key("Esc")}, [](std::size_t i) {
            if (i == 0) std::filesystem::remove("s02.pcx");
        });
        ADD_FAILURE() << "the screen went on without its picture";
    } catch (const headless::ProgramEnded& ended) {
        EXPECT_EQ(ended.status, 1);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Virhe PCX-tiedoston avauksessa: Tiedostoa ei l\xc3\xb6ydy!\n");
    EXPECT_EQ(platform::timerDivisor(), 0);
    EXPECT_EQ(platform::timerHandler(), platform::systemClock);
}

TEST_F(ShellScreenTest, EditorsColoursAreShownAfterF12) {
    makeShells(2);
    run({key("Down"), key("F12"), key("Down"), key("Right"), key("Right"), key("Esc"), key("Esc")});
    EXPECT_EQ(readFile("s02.pal"), "1\r\n12\r\n20\r\n30\r\n40\r\n");
    EXPECT_EQ(readFile("s01.pal"), "1\r\n10\r\n20\r\n30\r\n40\r\n");
    ASSERT_EQ(sights.size(), 7u);
    EXPECT_EQ(sights.back().selected, 2);
    EXPECT_EQ(sights.back().row, 1);
    EXPECT_EQ(sights.back().panel, 12);
    EXPECT_EQ(readFile("kuoret.dat"), "s02.pcx      \r\n");
}

class ShellScreenExitTest : public ShellScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShellScreenExitTest, PlayFieldShowsTheWormAfterLeaving) {
    menuscroll = GetParam();
    makeShells(2);
    nollaakiru(worm);
    run({key("Down"), key("Esc")});
    // The food's diamond at column 12, row 7 and the worm's head at column 13, row 12.
    EXPECT_EQ(dblbuf[96 * 320 + 162], colour::kWorm);
    EXPECT_EQ(dblbuf[136 * 320 + 168], colour::kWorm);
    // The panels are gone: the shell shows through.
    EXPECT_EQ(dblbuf[100 * 320 + 300], kFillBase + 2);
    EXPECT_EQ(dblbuf[150 * 320 + 20], kFillBase + 2);
    // The score box is left for main to redraw.
    EXPECT_EQ(dblbuf[20 * 320 + 60], colour::kPanel);
}

INSTANTIATE_TEST_SUITE_P(Menuscroll, ShellScreenExitTest, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param ? "Sliding" : "Still"); });

TEST_F(ShellScreenTest, AnimationsShowOneFrameATick) {
    menuscroll = 1;
    makeShells(2);
    // The shell in use on show, as main leaves it.
    lataakuva();
    piirrakuva(0, 0, 0, 0, 320, 200);
    std::vector<std::vector<std::uint8_t>> frames;
    const int before = headless::framesPresented();
    const std::int64_t start = headless::tick();
    press({key("Esc")});
    atTickWait = [&frames] { frames.push_back(presentedFrame()); };
    kuoret(game);
    // 41 + 21 entry frames, the screen, 41 + 21 exit frames and the last one.
    EXPECT_EQ(headless::framesPresented() - before, 126);
    EXPECT_EQ(headless::tick() - start, 124);
    ASSERT_EQ(frames.size(), 124u);

    const int fill = kFillBase + 1;
    // The list panel at rest at the end of its slide: 160, 5, 155 x 190.
    const std::uint8_t* panelIn = frames[40].data();
    EXPECT_EQ(pixel(panelIn, 160, 5), colour::kPanel);
    EXPECT_EQ(pixel(panelIn, 314, 194), colour::kPanel);
    EXPECT_EQ(pixel(panelIn, 160, 4), fill);
    EXPECT_EQ(pixel(panelIn, 160, 195), fill);
    EXPECT_EQ(pixel(panelIn, 50, 150), fill) << "the help box comes next";
    // One frame earlier it stood 5 higher.
    EXPECT_EQ(pixel(frames[39].data(), 160, 189), colour::kPanel);
    EXPECT_EQ(pixel(frames[39].data(), 160, 190), fill);
    // The help box, 5, 100, 150 x 95, at the end of the entry.
    const std::uint8_t* boxIn = frames[61].data();
    EXPECT_EQ(pixel(boxIn, 5, 100), colour::kPanel);
    EXPECT_EQ(pixel(boxIn, 154, 194), colour::kPanel);
    EXPECT_EQ(pixel(boxIn, 5, 99), fill);
    EXPECT_EQ(pixel(boxIn, 4, 150), fill);
    // The exit: the panel slides up while the help box stays.
    const std::uint8_t* panelOut = frames[63].data();
    EXPECT_EQ(pixel(panelOut, 160, 189), colour::kPanel);
    EXPECT_EQ(pixel(panelOut, 160, 190), fill);
    EXPECT_EQ(pixel(panelOut, 5, 100), colour::kPanel);
    // The help box is gone in the last frame.
    EXPECT_EQ(pixel(frames[123].data(), 5, 194), fill);
    EXPECT_EQ(pixel(frames[123].data(), 160, 50), fill);
}

// The shell s<i>.pcx as the screen loads it: its fill with the play-field
// frame drawn in the worm colour.
void loadShellPicture(int i) {
    std::memset(kuva, kFillBase + i, sizeof kuva);
    pelialueenViivat();
}

// Frames drawn by the screen's geometry, with the default scheme (menu 10,
// text 20, cursor 40) and shells s01-s13, each step drawn onto the frame
// before it, as the screen draws into the back buffer.
class ShellFrameModel {
public:
    ShellFrameModel(const Frame& start, const GameState& game) : game_(game) {
        std::memcpy(dblbuf, start.data(), sizeof dblbuf);
    }

    void restore(int x, int y, int w, int h) { piirrakuva(x, y, x, y, w, h); }
    void wormAndFood() { piirrakiru(game_); }
    void listPanel(int t, int first) {
        laatikko(160, t - 5, 155, 190, 10);
        for (int row = 0; row < 10; ++row) {
            const int entry = first + row;
            text(entry <= kShells ? shellName(entry) : "", 185, t + 15 * row, 20);
        }
        text("F12 Muokkaa palettia", 165, t + 165, 20);
    }
    void helpBox(int h) {
        laatikko(5, h, 150, 95, 10);
        text("Valitse kuori", 10, h + 5, 20);
        text("numero- tai nuoli", 10, h + 20, 20);
        text("n\x84pp\x84imill\x84.", 10, h + 35, 20);
    }
    void screen(int first, int row) {
        restore(0, 0, 320, 200);
        wormAndFood();
        laatikko(160, 5, 155, 190, 10);
        laatikko(163, 7 + 15 * row, 149, 20, 40);
        for (int r = 0; r < 10; ++r) text(shellName(first + r), 185, 10 + 15 * r, 20);
        text("F12 Muokkaa palettia", 165, 175, 20);
        if (first > 1) {
            laatikko(169, 12, 1, 1, 20);
            laatikko(168, 13, 3, 1, 20);
            laatikko(167, 14, 5, 2, 20);
        }
        if (first + 10 <= kShells) {
            laatikko(167, 147, 5, 2, 20);
            laatikko(168, 149, 3, 1, 20);
            laatikko(169, 150, 1, 1, 20);
        }
        helpBox(100);
        laatikko(4, 4, 70, 35, 10);
        text("pisteet:", 10, 6, 20);
        text("0", 10, 22, 20);
    }
    void keep() { frames.emplace_back(dblbuf, dblbuf + sizeof dblbuf); }

    static constexpr int kShells = 13;
    std::vector<Frame> frames;

private:
    GameState game_;
};

TEST_F(ShellScreenTest, EveryFrameShowsThePanelsWhereTheirPlacesSay) {
    menuscroll = 1;
    makeShells(ShellFrameModel::kShells);
    writeFile("kuoret.dat", "s02.pcx\r\n");
    nollaakiru(worm);
    lataakuva();
    piirrakuva(0, 0, 0, 0, 320, 200);
    // Solid glyph cells: every character shows as its cell.
    std::memset(font, 1, sizeof font);
    const Frame start(dblbuf, dblbuf + sizeof dblbuf);

    forget();
    press({key("Down"), key("Esc")});
    kuoret(game);
    seeFinalFrame();
    EXPECT_EQ(framesMissed, 0);

    // The list opens on s02 under the cursor, with s01 above and s12 below
    // the ten rows; Down selects s03, which stays on show while the panels
    // slide out.
    ShellFrameModel m(start, game);
    loadShellPicture(2);
    for (int t = -190; t <= 10; t += 5) {
        m.restore(160, 0, 155, 10);
        m.listPanel(t, 2);
        m.keep();
    }
    for (int h = 200; h >= 100; h -= 5) {
        m.restore(5, 190, 150, 10);
        m.helpBox(h);
        m.keep();
    }
    m.screen(2, 0);
    m.keep();
    loadShellPicture(3);
    m.screen(2, 1);
    m.keep();
    for (int t = 10; t >= -190; t -= 5) {
        m.restore(160, 0, 155, 195);
        m.wormAndFood();
        m.listPanel(t, 2);
        m.helpBox(100);
        m.keep();
    }
    for (int h = 100; h <= 200; h += 5) {
        m.restore(5, 100, 150, 100);
        m.wormAndFood();
        m.helpBox(h);
        m.keep();
    }
    // Presented once more after the exit.
    m.keep();

    ASSERT_EQ(shown.size(), m.frames.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(firstDifference(shown[i].frame, m.frames[i]), "") << "frame " << i;
    }
}

using ShellNamesTest = GameTest;

TEST_F(ShellNamesTest, NamesAreDrawnAsStoredTenRowsFromFirst) {
    // A font whose every glyph cell is solid shows each character as its cell.
    std::memset(font, 1, sizeof font);
    paletti[kTextColour] = 9;
    writePcx("A.PCX", 0);
    writePcx("b.pcx", 0);
    kuoriluokka k;
    luekuori(k);
    kirjoitakuoret(k, 10, 1);
    // "A" is 9 x 14 at 185, 10, then one pixel of spacing; "b" one row lower.
    EXPECT_EQ(dblbuf[10 * 320 + 185], 9);
    EXPECT_EQ(dblbuf[23 * 320 + 193], 9);
    EXPECT_EQ(dblbuf[10 * 320 + 194], 0);
    EXPECT_EQ(dblbuf[10 * 320 + 184], 0);
    EXPECT_EQ(dblbuf[25 * 320 + 185], 9);
    EXPECT_EQ(dblbuf[25 * 320 + 191], 9) << "b is 7 wide";
    EXPECT_EQ(dblbuf[25 * 320 + 192], 0);
    // The blank entries after the last name draw nothing (row 1 reaches
    // down to row 40 with the tail of "p").
    EXPECT_EQ(countIndex(dblbuf, 0, 42, 320, 158, 9), 0);

    // A first entry near the end of the table shows blanks past it.
    std::memset(dblbuf, 0, sizeof dblbuf);
    kirjoitakuoret(k, 10, kuoriluokka::kEntries - 2);
    EXPECT_EQ(countIndex(dblbuf, 0, 0, 320, 200, 9), 0);
}

}  // namespace
