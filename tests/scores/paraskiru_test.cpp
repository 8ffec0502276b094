// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/worm.h"
#include "scores/paraskiru.h"
#include "scores/proof.h"
#include "scores/replay.h"
#include "scores_fixture.h"
#include "support/recorded_game.h"

using namespace scores_test;
using namespace testing_support;

namespace {

using Segments = std::vector<std::pair<long long, long long>>;

// Saves worms to kiru.dat with tallennakiru and shows them again with naytaparaskiru, checking the
// file's bytes, the picture and the number of key waits. The helpers turn one list of segments
// into both the file's lines and the expected frame, so the two sides of a comparison share their
// source. Tests that show a worm queue a key first, since the view waits for one; those with no
// readable file expect neither a frame nor a wait.
class BestWormTest : public ScoresTest {
protected:
    // Writes column and row on lines of their own and fills up with zeros to 440 lines, the full
    // 220 segments. The numbers are long long so that a file can hold values no int can.
    static std::string fileOf(const Segments& segments) {
        std::vector<std::string> lines;
        for (const auto& [x, y] : segments) {
            lines.push_back(std::to_string(x));
            lines.push_back(std::to_string(y));
        }
        while (lines.size() < 440) lines.push_back("0");
        return joinCrlf(lines);
    }

    // Builds the expected worm. The casts narrow to 32 bits, so it is given only segments that
    // fit, never the huge ones meant for a file.
    static kiruluokka wormOf(const Segments& segments) {
        kiruluokka worm;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            worm.x[i] = static_cast<std::int32_t>(segments[i].first);
            worm.y[i] = static_cast<std::int32_t>(segments[i].second);
        }
        return worm;
    }

    // What the player sees: the worm drawn over what was there, the food
    // mark on its head.
    Frame shownWorm(const Frame& base, const Segments& segments) {
        GameState shown;
        shown.worm = wormOf(segments);
        shown.ruokax = shown.worm.x[0];
        shown.ruokay = shown.worm.y[0];
        return drawn(base, [&] { piirrakiru(shown); });
    }
};

TEST_F(BestWormTest, SavedWormIsItsSegmentsInOrderThenZeros) {
    kiruluokka worm;
    nollaakiru(worm);
    worm.x[219] = 5;  // never in use in play, still part of the file
    worm.y[219] = 6;
    tallennakiru(worm);
    const std::string bytes = readFile("kiru.dat");
    const std::vector<std::string> lines = crlfLines(bytes);
    ASSERT_EQ(lines.size(), 440u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (int i = 0; i < 220; ++i) {
        // Segments 0 to 7 are the starting worm, running left from column 13 to 6 on row 12.
        // Segment 219 holds the 5 and 6 set above, and the rest are zeros.
        const int x = i < 8 ? 13 - i : i == 219 ? 5 : 0;
        const int y = i < 8 ? 12 : i == 219 ? 6 : 0;
        EXPECT_EQ(lines[2 * i], std::to_string(x)) << "segment " << i;
        EXPECT_EQ(lines[2 * i + 1], std::to_string(y)) << "segment " << i;
    }
    // A second save must replace the file, not add to it.
    tallennakiru(worm);
    EXPECT_EQ(readFile("kiru.dat"), bytes);
}

TEST_F(BestWormTest, SavingWhereNoFileCanBeWrittenChangesNothing) {
    // A directory under the file's name makes the write fail, even for a user who may write
    // everywhere.
    std::filesystem::create_directory("kiru.dat");
    kiruluokka worm;
    nollaakiru(worm);
    testing::internal::CaptureStderr();
    tallennakiru(worm);
    const std::string err = testing::internal::GetCapturedStderr();
    // The failure is told on stderr with the file's name, and the program goes on.
    EXPECT_NE(err.find("kiru.dat"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory("kiru.dat"));
    EXPECT_EQ(headless::framesPresented(), 0);
}

TEST_F(BestWormTest, NoFileShowsNothingAndWaitsForNoKey) {
    naytaparaskiru();
    EXPECT_EQ(headless::framesPresented(), 0);
    EXPECT_TRUE(keyWaits.empty());
    EXPECT_EQ(differences(backBuffer(), shell()), 0);
}

TEST_F(BestWormTest, DirectoryInTheFilesPlaceShowsNothingAndWaitsForNoKey) {
    std::filesystem::create_directory("kiru.dat");
    testing::internal::CaptureStdout();
    naytaparaskiru();
    // Unlike a short file, which reports each missing line, a directory is passed over in silence.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(headless::framesPresented(), 0);
    EXPECT_TRUE(keyWaits.empty());
    EXPECT_EQ(differences(backBuffer(), shell()), 0);
}

TEST_F(BestWormTest, SavedWormComesBackWithTheFoodOnItsHead) {
    const Segments bent = {{10, 4}, {10, 5}, {11, 5}, {12, 5}, {12, 4}, {12, 3}, {11, 3}};
    kiruluokka worm = wormOf(bent);
    tallennakiru(worm);
    // Something already on the field stays: nothing is erased.
    laatikko(0, 0, 10, 10, 77);
    // Taken after the rectangle is drawn and before the worm is, so that erasing the field would
    // show as a difference.
    const Frame before = backBuffer();
    press({key("Esc")});
    naytaparaskiru();
    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(differences(keyWaits[0].frame, shownWorm(before, bent)), 0);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
}

TEST_F(BestWormTest, LaterLinesAfterAnEmptySegmentAreNotDrawn) {
    // The pair 0, 0 marks the end of the worm, so the segments at columns 8 and 9 are ignored
    // although they are valid.
    writeFile("kiru.dat", fileOf({{5, 5}, {6, 5}, {0, 0}, {8, 5}, {9, 5}}));
    press({key("Enter")});
    naytaparaskiru();
    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(differences(keyWaits[0].frame, shownWorm(shell(), {{5, 5}, {6, 5}})), 0);
}

TEST_F(BestWormTest, ShortFileReportsEachMissingLine) {
    // Ten lines: segments 0-4. Line 11, the empty line after the last line
    // end, reads as the line before it; lines 12-440 are missing.
    writeFile("kiru.dat", joinCrlf({"4", "8", "5", "8", "6", "8", "7", "8", "8", "12"}));
    press({key("Enter")});
    testing::internal::CaptureStdout();
    naytaparaskiru();
    const std::string out = testing::internal::GetCapturedStdout();
    std::string expected;
    for (int i = 0; i < 429; ++i) expected += "Liian v\u00e4h\u00e4n rivej\u00e4\n";
    EXPECT_EQ(out, expected);
    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(differences(keyWaits[0].frame, shownWorm(shell(), {{4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 12}, {12, 0}})),
              0);
}

// A first place as a save leaves the folder: the table with the game at
// entry 1, its replay in data01.rpl, the worm it left in kiru.dat.
struct FirstPlace {
    const char* what;
    replay::Replay game;
    kiruluokka worm;  // as the game left it, as kiru.dat keeps it
};

std::vector<FirstPlace> firstPlaces() {
    std::vector<FirstPlace> places;
    const replay::ReadFile stored = replay::read(readFile(DODIRUDA_TESTS_DIR "/fuzz/corpus/replays/whole_game.rpl"));
    if (!stored.replays.empty()) {
        const replay::Replay& game = stored.replays.front().replay;
        places.push_back({"the stored whole game", game, playBack(game).end.worm});
    }
    const std::pair<const char*, RecordedGame> played[] = {
        {"a short game at level 1", playRecorded(1, greedySteering(5, 0))},
        {"a paused game at level 9", playRecorded(9, greedySteering(3, 12))},
        {"a worm that fills the field", playRecorded(9, fillingSteering())},
    };
    for (const auto& [what, game] : played) places.push_back({what, *game.replay, game.end.worm});
    return places;
}

class FirstPlaceWorm : public BestWormTest {
protected:
    // Puts the game at the table's first place under its own name.
    void enterFirst(const replay::Replay& game) {
        ScoreTable table;
        ::defaultTable(table);
        std::memcpy(table.nimet[0], game.name.data(), 8);
        table.tulokset[0] = game.score;
        table.vaikeudet[0] = game.level;
        table.ruoat[0] = game.score / game.level;
        ASSERT_TRUE(tallenna(table, 1, 1));
    }

    // F1 over the shell, and the frame it showed until its key.
    Frame f1() {
        // Playing a game for a fixture drove the machine its own way.
        install();
        piirrakuva(0, 0, 0, 0, kScreenWidth, kScreenHeight);
        keyWaits.clear();
        press({key("Esc")});
        naytaparaskiru();
        return keyWaits.empty() ? Frame{} : keyWaits.back().frame;
    }
};

// F1 draws the first place's worm from its replay when it proves, the very
// frame its kiru.dat draws; kiru.dat is not read then, nor its short lines
// said.
TEST_F(FirstPlaceWorm, FromItsReplayAsFromAMatchingKiruDat) {
    const std::vector<FirstPlace> places = firstPlaces();
    ASSERT_EQ(places.size(), 4u);
    for (const FirstPlace& place : places) {
        SCOPED_TRACE(place.what);
        enterFirst(place.game);
        std::filesystem::remove("data01.rpl");
        tallennakiru(place.worm);
        const Frame fromKiruDat = f1();
        ASSERT_FALSE(fromKiruDat.empty());

        writeFile("data01.rpl", replay::encodeFile({place.game}));
        std::filesystem::remove("kiru.dat");
        EXPECT_EQ(differences(f1(), fromKiruDat), 0) << "no kiru.dat";
        writeFile("kiru.dat", joinCrlf({"4", "8", "5", "8"}));
        testing::internal::CaptureStdout();
        const Frame overAShortFile = f1();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "kiru.dat is not read";
        EXPECT_EQ(differences(overAShortFile, fromKiruDat), 0) << "another worm in kiru.dat";
    }
}

// Without a replay that proves at the first place, F1 reads kiru.dat as it
// always has.
TEST_F(FirstPlaceWorm, KiruDatWhereTheFirstPlaceHasNoProvingReplay) {
    const RecordedGame played = playRecorded(9, greedySteering(3, 0));
    const Segments other = {{10, 4}, {10, 5}, {11, 5}};
    replay::Replay astray = *played.replay;
    ++astray.keys[0].step;
    replay::Replay second = *played.replay;
    std::memcpy(second.name.data(), "Vorkki1 ", 8);
    for (const auto& [what, replays] : std::vector<std::pair<const char*, std::vector<replay::Replay>>>{
             {"a replay that does not prove", {astray}},
             {"a proving replay of the second place only", {second}},
             {"no replay", {}}}) {
        SCOPED_TRACE(what);
        enterFirst(*played.replay);
        writeFile("data01.rpl", replay::encodeFile(replays));
        tallennakiru(wormOf(other));
        EXPECT_EQ(differences(f1(), shownWorm(shell(), other)), 0);
    }
}

// The segments written to the file and those expected on the screen, which are the same where the
// whole worm fits.
struct EditedCase {
    const char* what;
    Segments inFile;
    Segments drawnAs;
};

class EditedWormTest : public BestWormTest, public ::testing::WithParamInterface<EditedCase> {};

// Whatever the file holds, nothing is drawn outside the frame, and a worm
// that fits in the frame is drawn whole.
TEST_P(EditedWormTest, WormStopsAtItsFirstSegmentOutsideTheFrame) {
    writeFile("kiru.dat", fileOf(GetParam().inFile));
    press({key("Enter")});
    naytaparaskiru();
    // The view waits for a key even when the head is outside and no segment is drawn.
    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(differences(keyWaits[0].frame, shownWorm(shell(), GetParam().drawnAs)), 0);
}

// The frame runs from column -8 to 31 and from row -5 to 19, so its corners are drawn, while 32,
// -9, 20 and -6 each lie one step outside. The worm is cut there for good: in
// ColumnPastTheRightEdge the later segment at column 13 is inside but not drawn. 99999999999 does
// not fit in 32 bits and must count as outside, not wrap round to a column that could be drawn.
INSTANTIATE_TEST_SUITE_P(
    Files, EditedWormTest,
    ::testing::Values(EditedCase{"OneCellBeyondTheField", {{22, 5}, {21, 5}, {20, 5}}, {{22, 5}, {21, 5}, {20, 5}}},
                      EditedCase{"CornersOfTheFrame",
                                 {{31, 19}, {-8, -5}, {31, -5}, {-8, 19}},
                                 {{31, 19}, {-8, -5}, {31, -5}, {-8, 19}}},
                      EditedCase{"ColumnPastTheRightEdge", {{10, 5}, {11, 5}, {32, 5}, {13, 5}}, {{10, 5}, {11, 5}}},
                      EditedCase{"RowPastTheBottom", {{10, 5}, {10, 20}}, {{10, 5}}},
                      EditedCase{"RowAboveTheTop", {{10, 5}, {10, 4}, {10, -6}}, {{10, 5}, {10, 4}}},
                      EditedCase{"ColumnLeftOfTheFrame", {{3, 3}, {-9, 3}}, {{3, 3}}},
                      EditedCase{"HugeNumbers", {{10, 5}, {99999999999LL, 5}}, {{10, 5}}},
                      EditedCase{"IntLimits", {{10, 5}, {2147483647LL, -2147483648LL}}, {{10, 5}}},
                      EditedCase{"HeadOutside", {{-100, 5}, {10, 5}}, {}}),
    [](const ::testing::TestParamInfo<EditedCase>& info) { return std::string(info.param.what); });

}  // namespace
