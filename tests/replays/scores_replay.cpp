// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The score file, the list screen and the best worm as a player meets them,
// through the replay runner.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "platform/headless/backend.h"
#include "scores/highscore.h"
#include "scores/lista.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;
using namespace testing_support::colour;

class ScoresReplayTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Every glyph a solid block, and a plain shell in one colour, so that
        // what the screens draw stands out.
        testing_support::writePcx("FONT3.PCX", 1);
        testing_support::writePcx("alkukuva.pcx", 3);
        testing_support::writePcx("kuori.pcx", 5);
        writeFile("kuoret.dat", "kuori.pcx    \r\n");
    }

    // "Lopeta", then Enter for the credits, which wait for no key, and a key
    // for the last page.
    static std::string quit() { return replayKeys({"Up"}) + "key Enter\nwait 200\nkey Enter\nidle\nkey Enter\nidle\n"; }

    static std::vector<std::string> lines(const std::string& bytes) {
        std::vector<std::string> out;
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) break;
            out.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }

    static std::string joined(const std::vector<std::string>& l) {
        std::string bytes;
        for (const std::string& line : l) bytes += line + "\r\n";
        return bytes;
    }

    // The notice box, 171 x 73 at 76, 16, in the colour of the menus.
    static void expectNotice(const Dump& d) {
        const int menu = d.at(77, 87);
        EXPECT_EQ(d.at(76, 16), menu);
        EXPECT_EQ(d.at(246, 88), menu);
        EXPECT_NE(d.at(75, 16), menu);
        EXPECT_NE(d.at(247, 88), menu);
        EXPECT_NE(d.at(76, 89), menu);
    }
};

TEST_F(ScoresReplayTest, FirstStartMakesTheFileAtQuitAndTheNextStartTakesItSilently) {
    const std::string first = "idle\nkey Enter\nidle\ndump notice.dump\n" + replayKeys({"Esc"}) + "dump menu.dump\n" +
                              replayKeys({"Down", "Down", "Down", "Enter"}) + "dump list.dump\n" + replayKeys({"Esc"}) +
                              // Sound and sliding off in the settings screen.
                              replayKeys({"Down", "Down", "Down", "Down", "Enter", "Enter", "Down", "Enter", "Esc"}) +
                              quit();
    const auto one = runReplay(first);
    ASSERT_EQ(one.exitStatus, 0) << one.output;
    EXPECT_NE(one.output.find("ended: status 0"), std::string::npos) << one.output;
    const Dump notice = readDump("notice.dump");
    expectNotice(notice);
    const int menu = notice.at(77, 87);
    EXPECT_EQ(readDump("menu.dump").at(5, 190), menu) << "the menu panel has the notice's colour";
    const Dump list = readDump("list.dump");
    EXPECT_EQ(list.at(90, 10), menu);
    EXPECT_EQ(list.at(269, 189), menu);

    const std::string written = readFile("data01.dat");
    const std::vector<std::string> l = lines(written);
    ASSERT_EQ(l.size(), 121u);
    EXPECT_EQ(joined(l), written) << "every line ends in CR LF";
    EXPECT_EQ(l[119], "0");
    EXPECT_EQ(l[120], "0");

    const std::string second = "idle\nkey Enter\nidle\ndump menu2.dump\n" +
                               replayKeys({"Down", "Down", "Down", "Enter"}) + "dump list2.dump\n" +
                               replayKeys({"Esc"}) + quit();
    const auto two = runReplay(second);
    ASSERT_EQ(two.exitStatus, 0) << two.output;
    EXPECT_EQ(two.output.find("Liian"), std::string::npos) << two.output;
    const Dump menu2 = readDump("menu2.dump");
    EXPECT_NE(menu2.at(200, 20), menu) << "no notice at the second start";
    EXPECT_TRUE(sameRegion(readDump("list2.dump"), list, 90, 10, 180, 180)) << "the same ten entries";
    EXPECT_EQ(readFile("data01.dat"), written) << "the same table and settings give the same file";
}

TEST_F(ScoresReplayTest, AlteredFileIsReportedAndResetButItsSettingsAreKept) {
    const auto made = runReplay("idle\nkey Enter\nidle\ndump missing.dump\n" + replayKeys({"Esc"}) + quit());
    ASSERT_EQ(made.exitStatus, 0) << made.output;
    const std::string defaults = readFile("data01.dat");
    std::vector<std::string> l = lines(defaults);
    ASSERT_EQ(l.size(), 121u);
    // Entry 0's score, 90, made 91: no longer 9 x 10.
    int changed = 0;
    for (int i = 0; i < 119; ++i) {
        if (l[i] == "90") {
            l[i] = "91";
            ++changed;
        }
    }
    ASSERT_GE(changed, 1);
    l[119] = "1";
    l[120] = "0";
    writeFile("data01.dat", joined(l));

    const auto altered = runReplay("idle\nkey Enter\nidle\ndump altered.dump\nkey Esc\nwait 2\ndump menu.dump\nidle\n" +
                                   quit());
    ASSERT_EQ(altered.exitStatus, 0) << altered.output;
    const Dump missing = readDump("missing.dump");
    const Dump notice = readDump("altered.dump");
    expectNotice(notice);
    EXPECT_TRUE(sameRegion(notice, missing, 76, 16, 171, 19)) << "the same first line";
    EXPECT_FALSE(sameRegion(notice, missing, 76, 35, 171, 17)) << "a second line of its own";
    EXPECT_TRUE(sameRegion(notice, missing, 76, 52, 171, 37)) << "the same last lines";
    // Sliding is off, as line 121 says: the menu stands at once.
    EXPECT_EQ(readDump("menu.dump").at(5, 190), notice.at(77, 87));

    std::vector<std::string> expected = lines(defaults);
    expected[119] = "1";
    expected[120] = "0";
    EXPECT_EQ(readFile("data01.dat"), joined(expected)) << "the default table, the file's settings";
}

TEST_F(ScoresReplayTest, F1OnTheListShowsTheBestWormAgainAndAgain) {
    std::vector<std::string> worm = {"5", "5", "6", "5", "7", "5", "7", "6"};
    worm.resize(440, "0");
    writeFile("kiru.dat", joined(worm));
    const auto run = runReplay("idle\nkey Enter\nidle\n" + replayKeys({"Esc", "Down", "Down", "Down", "Enter"}) +
                               "dump list.dump\n" + replayKeys({"F1"}) + "dump view1.dump\n" + replayKeys({"x"}) +
                               "dump list2.dump\n" + replayKeys({";"}) + "dump view2.dump\n" +
                               replayKeys({"Enter", "Esc"}) + "dump closed.dump\n");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const Dump view = readDump("view1.dump");
    const int wormColour = view.at(78, 100);  // the play field's frame
    const int menu = readDump("list.dump").at(90, 10);
    for (const auto& [c, r] : std::vector<std::pair<int, int>>{{5, 5}, {6, 5}, {7, 5}, {7, 6}}) {
        for (int dy = 0; dy < 6; ++dy) {
            for (int dx = 0; dx < 6; ++dx) EXPECT_EQ(view.at(8 * c + 64 + dx, 8 * r + 40 + dy), wormColour);
        }
    }
    EXPECT_NE(view.at(8 * 8 + 64, 8 * 5 + 40), wormColour) << "the worm ends after four segments";
    EXPECT_NE(view.at(150, 150), menu) << "the list has slid away";
    EXPECT_TRUE(sameRegion(readDump("view2.dump"), view, 0, 0, 320, 200)) << "\";\" shows the same";
    EXPECT_TRUE(sameRegion(readDump("list2.dump"), readDump("list.dump"), 90, 10, 180, 180));
    const Dump closed = readDump("closed.dump");
    EXPECT_EQ(closed.at(5, 190), menu) << "back in the main menu";
    EXPECT_NE(closed.at(150, 150), menu);
}

// A table that any finished game beats: entry k scores -1 - k at level 1.
void writeBeatableTable() {
    ScreenDriver driver;
    driver.answerEveryKeyWith(key("Enter"));
    driver.install();
    highScore table;  // no file yet: the notice, closed by the driver's Enter
    for (int k = 0; k < 10; ++k) {
        table.tulokset[k] = -1 - k;
        table.vaikeudet[k] = 1;
        table.ruoat[k] = -1 - k;
    }
    tallenna(table);
}

// The start worm runs right along row 12 into the wall and ends there with
// no food eaten; 0 points beat the whole table, so the player names the
// result, sees it on top of the list, and the worm becomes the best worm.
TEST_F(ScoresReplayTest, GameThatBeatsTheTableAsksTheNameShowsTheListAndSavesTheWorm) {
    writeBeatableTable();
    ASSERT_TRUE(std::filesystem::exists("data01.dat"));
    const auto run = runReplay("idle\nkey Enter\nidle\n" + replayKeys({"Down", "Enter"}) + "dump name.dump\n" +
                               replayKeys({"M", "a", "t", "i"}) + "dump typed.dump\n" + replayKeys({"Enter"}) +
                               "dump list.dump\n" + replayKeys({"Esc"}) + "dump menu.dump\n" + quit());
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output.find("Liian"), std::string::npos) << run.output;

    // The same texts drawn here, in the default colours with every glyph a
    // block, as the game's font picture has them.
    std::memset(font, 1, sizeof font);
    auto over = [](const Dump& base, auto draw) {
        std::memcpy(dblbuf, base.frame.data(), kScreenBytes);
        draw();
        Dump d = base;
        d.frame.assign(dblbuf, dblbuf + kScreenBytes);
        return d;
    };
    const Dump name = readDump("name.dump");
    EXPECT_TRUE(sameRegion(name,
                           over(name,
                                [] {
                                    laatikko(100, 50, 100, 50, kPanel);
                                    text("Anna nimesi:", 105, 55, kText);
                                }),
                           100, 50, 100, 50))
        << "the empty name box";
    EXPECT_EQ(name.at(100, 50), kPanel);
    EXPECT_EQ(name.at(199, 99), kPanel);
    EXPECT_NE(name.at(200, 99), kPanel);
    const Dump typed = readDump("typed.dump");
    EXPECT_TRUE(sameRegion(typed, over(name, [] { text("Mati", 105, 70, kText); }), 100, 50, 100, 50));

    const int framesBefore = headless::framesPresented();
    highScore expected;
    EXPECT_EQ(headless::framesPresented(), framesBefore) << "the file is read without a notice";
    EXPECT_EQ(std::string(expected.nimet[0], 8), "Mati    ");
    EXPECT_EQ(expected.tulokset[0], 0);
    EXPECT_EQ(expected.vaikeudet[0], 9);
    EXPECT_EQ(expected.ruoat[0], 0);
    for (int k = 1; k < 10; ++k) {
        EXPECT_EQ(std::string(expected.nimet[k], 8), std::string("Vorkki") + char('0' + k - 1) + " ") << k;
        EXPECT_EQ(expected.tulokset[k], -k) << k;
        EXPECT_EQ(expected.vaikeudet[k], 1) << k;
    }
    const Dump list = readDump("list.dump");
    paletti[kPanelColour] = kPanel;
    paletti[kTextColour] = kText;
    EXPECT_TRUE(sameRegion(list,
                           over(list,
                                [&] {
                                    laatikko(90, 10, 180, 180, kPanel);
                                    kirjoitalista(expected, 15);
                                }),
                           90, 10, 180, 180))
        << "the list with the new entry on top";
    EXPECT_NE(readDump("menu.dump").at(150, 150), kPanel) << "the list is gone";
    EXPECT_EQ(readDump("menu.dump").at(5, 190), kPanel) << "back in the main menu";

    // The worm as the game left it: the head at the wall, 21, 12, and the
    // body behind it on row 12.
    const std::vector<std::string> worm = lines(readFile("kiru.dat"));
    ASSERT_EQ(worm.size(), 440u);
    for (int i = 0; i < 220; ++i) {
        EXPECT_EQ(worm[2 * i], std::to_string(i < 8 ? 21 - i : 0)) << "segment " << i;
        EXPECT_EQ(worm[2 * i + 1], std::to_string(i < 8 ? 12 : 0)) << "segment " << i;
    }
}

// The window closed while the name box is open: the result is entered with
// the name typed so far and saved, the worm with it, and the run ends at once.
TEST_F(ScoresReplayTest, ClosingTheWindowInTheNameBoxKeepsTheResultWithTheNameSoFar) {
    writeBeatableTable();
    const auto run = runReplay("idle\nkey Enter\nidle\n" + replayKeys({"Down", "Enter"}) + replayKeys({"J", "o"}) +
                               "quit\nwait 1000\n");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("ended: status 0"), std::string::npos) << run.output;

    const int framesBefore = headless::framesPresented();
    highScore saved;
    EXPECT_EQ(headless::framesPresented(), framesBefore) << "the file is read without a notice";
    EXPECT_EQ(std::string(saved.nimet[0], 8), "Jo      ");
    EXPECT_EQ(saved.tulokset[0], 0);
    EXPECT_EQ(saved.vaikeudet[0], 9);
    EXPECT_EQ(std::string(saved.nimet[1], 8).substr(0, 6), "Vorkki") << "the table's own entries follow";
    EXPECT_TRUE(std::filesystem::exists("kiru.dat")) << "a new first place keeps its worm";
}

}  // namespace
