// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A player drops a new shell picture into the game folder, chooses it on the
// shell screen, edits its colours, and finds it in use at the next start.
#include <cstring>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "support/game_test.h"

namespace {

using testing_support::GameTest;
using testing_support::readDump;
using testing_support::readFile;
using testing_support::runReplay;
using testing_support::writeFile;
using testing_support::writeMinimalGameFiles;
using testing_support::writePcx;

constexpr int kNewShellFill = 9;

// From the title through the score-file notice to the main menu, then from
// the menu to the shell screen, keys given one at a time as a player would.
const std::string kToMenu = "idle\nkey Enter\nidle\nkey Enter\nidle\n";
const std::string kMenuToShellScreen =
    "key Down\nidle\nkey Down\nidle\nkey Down\nidle\nkey Down\nidle\nkey Down\nidle\n"
    "key Enter\nidle\n";
const std::string kToShellScreen = kToMenu + kMenuToShellScreen;

class ChooseShellReplay : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        writeMinimalGameFiles();
        // The player's own picture, with its file name in capitals.
        std::vector<std::uint8_t> palette(768);
        for (int i = 0; i < 256; ++i) {
            palette[3 * i] = static_cast<std::uint8_t>(255 - i);
            palette[3 * i + 1] = static_cast<std::uint8_t>(i);
            palette[3 * i + 2] = 128;
        }
        writePcx("OMA.PCX", 320, 200, std::vector<std::uint8_t>(64000, kNewShellFill), palette);
    }
};

TEST_F(ChooseShellReplay, NewShellIsListedChosenAndKeptForTheNextStart) {
    // The list opens on kuori.pcx (entry 2 of alkukuva, kuori, OMA); Down
    // selects OMA.
    const auto result = runReplay(kToShellScreen +
                                  "dump opened.dump\nkey Down\nidle\ndump chosen.dump\n"
                                  "key Enter\nidle\ndump menu.dump\n");
    ASSERT_EQ(result.exitStatus, 0) << result.output;

    const auto opened = readDump("opened.dump");
    EXPECT_EQ(opened.at(0, 0), 5) << "kuori.pcx behind the panels";
    EXPECT_EQ(opened.at(163, 7), 40) << "cursor bar on row 0";
    EXPECT_EQ(opened.at(169, 12), 20) << "the up mark: alkukuva.pcx lies above";
    EXPECT_NE(opened.at(169, 150), 20) << "no down mark";

    const auto chosen = readDump("chosen.dump");
    EXPECT_EQ(chosen.at(0, 0), kNewShellFill);
    EXPECT_EQ(chosen.at(163, 22), 40) << "cursor bar on row 1";
    EXPECT_NE(chosen.at(163, 21), 40);
    // The new shell's own palette is on the display: entry 9 is 246, 9, 128.
    EXPECT_EQ(chosen.palette[3 * kNewShellFill], 246 / 4);
    EXPECT_EQ(chosen.palette[3 * kNewShellFill + 1], 9 / 4);

    EXPECT_EQ(readFile("kuoret.dat"), "OMA.pcx      \r\n");
    EXPECT_EQ(readFile("OMA.pal"), "1\r\n10\r\n20\r\n30\r\n40\r\n");
    EXPECT_EQ(readFile("kuori.pal"), "1\r\n10\r\n20\r\n30\r\n40\r\n");

    const auto menu = readDump("menu.dump");
    EXPECT_EQ(menu.at(0, 0), kNewShellFill) << "the chosen shell stays in use";
    EXPECT_EQ(menu.at(300, 100), kNewShellFill) << "the list panel has gone";

    // The next start loads the recorded shell.
    const auto next = runReplay("idle\nkey Enter\nidle\nkey Enter\nidle\ndump start.dump\n");
    ASSERT_EQ(next.exitStatus, 0) << next.output;
    EXPECT_EQ(readDump("start.dump").at(0, 0), kNewShellFill);
}

TEST_F(ChooseShellReplay, EditedColoursAreSavedAndShown) {
    const auto result = runReplay(kToShellScreen +
                                  "key Down\nidle\nkey F12\nidle\nkey Down\nidle\nkey Right\nidle\n"
                                  "dump editor.dump\nkey Esc\nidle\ndump back.dump\n"
                                  "key Esc\nidle\ndump menu.dump\n");
    ASSERT_EQ(result.exitStatus, 0) << result.output;

    const auto editor = readDump("editor.dump");
    EXPECT_EQ(editor.at(110, 10), 11) << "the editor's panel in the new menu colour";
    EXPECT_EQ(editor.at(4, 4), 11) << "the score box too";
    EXPECT_EQ(editor.at(112, 42), 40) << "cursor bar on the menu row";

    EXPECT_EQ(readFile("OMA.pal"), "1\r\n11\r\n20\r\n30\r\n40\r\n");
    const auto back = readDump("back.dump");
    EXPECT_EQ(back.at(160, 5), 11) << "the shell screen reads the saved colours";
    EXPECT_EQ(back.at(163, 22), 40);

    // main redraws the score box in the colours of the shell now in use.
    const auto menu = readDump("menu.dump");
    EXPECT_EQ(menu.at(4, 4), 11);
    EXPECT_EQ(readFile("kuoret.dat"), "OMA.pcx      \r\n");
}

// The top left corner of a frame, where the score box stands: 80 x 45.
std::vector<std::uint8_t> scoreCorner(const std::vector<std::uint8_t>& frame) {
    std::vector<std::uint8_t> corner;
    for (int y = 0; y < 45; ++y) corner.insert(corner.end(), frame.begin() + y * 320, frame.begin() + y * 320 + 80);
    return corner;
}

// The score box over a shell of one fill, with the default scheme (box 10,
// text 20), and the number when there is one.
std::vector<std::uint8_t> expectedScoreCorner(std::uint8_t shellFill, const char* number) {
    std::memset(font, 1, sizeof font);
    std::memset(dblbuf, shellFill, sizeof dblbuf);
    laatikko(4, 4, 70, 35, 10);
    text("pisteet:", 10, 6, 20);
    if (number != nullptr) text(number, 10, 22, 20);
    return scoreCorner(std::vector<std::uint8_t>(dblbuf, dblbuf + sizeof dblbuf));
}

TEST_F(ChooseShellReplay, ScoreBoxLosesItsNumberOnceAShellIsChosen) {
    // Solid glyph cells, so that every character shows as its cell.
    writePcx("FONT3.PCX", 1);
    const auto result = runReplay(kToMenu + "dump start.dump\n" + kMenuToShellScreen +
                                  "key Down\nidle\nkey Esc\nidle\ndump menu.dump\n");
    ASSERT_EQ(result.exitStatus, 0) << result.output;

    // At start the box holds the label and 0 over the recorded shell, and the
    // play field's frame is drawn in the worm colour.
    const auto start = readDump("start.dump");
    EXPECT_TRUE(scoreCorner(start.frame) == expectedScoreCorner(5, "0"));
    for (const auto& [x, y] : {std::pair{78, 54}, {239, 143}, {150, 54}, {150, 143}, {78, 70}, {239, 100}}) {
        EXPECT_EQ(start.at(x, y), 1) << x << ", " << y;
    }
    EXPECT_EQ(start.at(150, 55), 5);

    // Back in the menu with the new shell: the box and its label in the new
    // shell's colours, and no number until food is eaten.
    const auto menu = readDump("menu.dump");
    EXPECT_EQ(menu.at(0, 0), kNewShellFill);
    EXPECT_TRUE(scoreCorner(menu.frame) == expectedScoreCorner(kNewShellFill, nullptr));
}

}  // namespace
