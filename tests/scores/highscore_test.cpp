// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game/kiru.h"
#include "scores/highscore.h"
#include "scores/nimi.h"
#include "scores_fixture.h"
#include "settings/settings.h"
#include "timing/keys.h"

using namespace scores_test;

namespace {

class ScoreFileTest : public ScoresTest {
protected:
    // A file written from the filled table, with the settings given.
    void writeFilledFile(int soundsSetting = 1, int scrollSetting = 1) {
        highScore table = defaultTable();
        fillTable(table);
        sounds = soundsSetting;
        menuscroll = scrollSetting;
        tallenna(table);
        ASSERT_TRUE(std::filesystem::exists("data01.dat"));
    }

    std::vector<std::string> lines() { return crlfLines(readFile("data01.dat")); }
    void writeLines(const std::vector<std::string>& l) { writeFile("data01.dat", joinCrlf(l)); }

    // Loads the table; true when it came without a notice.
    bool loadsSilently(highScore* into = nullptr) {
        forget();
        press({key("Esc")});
        highScore table;
        keys.clear();
        if (into != nullptr) *into = table;
        return keyWaits.empty();
    }
};

Frame notice(const Frame& shell, const char* secondLine) {
    return drawn(shell, [&] {
        laatikko(76, 16, 171, 73, kPanel);
        text("Tiedostoa data01.dat", 80, 20, kWorm);
        text(secondLine, 80, 35, kWorm);
        text(
            "uudestaan. Enn\x84"
            "tykset",
            80, 50, kWorm);
        text("nollautuvat!", 80, 65, kWorm);
    });
}

TEST_F(ScoreFileTest, MissingFileShowsTheNoticeTakesTheDefaultsAndCreatesNothing) {
    sounds = 0;
    menuscroll = 0;
    press({key("x")});
    highScore table;
    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(differences(keyWaits[0].frame, notice(shell(),
                                                    "ei l\x94"
                                                    "ydy. Se luodaan")),
              0);
    EXPECT_EQ(headless::framesPresented(), 1);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u) << "the key that closes the notice is consumed";
    EXPECT_EQ(differences(backBuffer(), shell()), 0) << "the back buffer shows the shell again";
    expectDefaultTable(table);
    EXPECT_FALSE(std::filesystem::exists("data01.dat"));

    lataaasetukset(table);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(menuscroll, 1);
}

TEST_F(ScoreFileTest, DirectoryInTheFilesPlaceCountsAsMissing) {
    std::filesystem::create_directory("data01.dat");
    sounds = 0;
    menuscroll = 0;
    testing::internal::CaptureStdout();
    press({key("Enter")});
    highScore table;
    lataaasetukset(table);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no line is looked for";
    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(differences(keyWaits[0].frame, notice(shell(),
                                                    "ei l\x94"
                                                    "ydy. Se luodaan")),
              0);
    expectDefaultTable(table);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(menuscroll, 1);
}

TEST_F(ScoreFileTest, FileWrittenAfterAMissingOneIsAcceptedSilently) {
    highScore table = defaultTable();
    tallenna(table);
    highScore again = defaultTable();
    EXPECT_TRUE(loadsSilently(&again));
    expectDefaultTable(again);
}

TEST_F(ScoreFileTest, EveryValueComesBackAsWritten) {
    writeFilledFile(0, 1);
    highScore written = defaultTable();
    fillTable(written);
    highScore read = defaultTable();
    ASSERT_TRUE(loadsSilently(&read));
    expectSameTable(read, written);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(read.nimet[i][8], '\0');
    lataaasetukset(read);
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(menuscroll, 1);
}

TEST_F(ScoreFileTest, FileHas121IntegerLinesWithTheSettingsLastAndIsTheSameEveryTime) {
    writeFilledFile(0, 1);
    const std::string first = readFile("data01.dat");
    const std::vector<std::string> l = crlfLines(first);
    ASSERT_EQ(l.size(), 121u);
    EXPECT_EQ(first.substr(first.size() - 2), "\r\n");
    for (const std::string& line : l) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find_first_not_of("-0123456789"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    EXPECT_EQ(l[119], "0");
    EXPECT_EQ(l[120], "1");
    // "ä" is stored as its code taken as signed.
    EXPECT_NE(std::find(l.begin(), l.begin() + 119, "-124"), l.begin() + 119);

    writeFilledFile(0, 1);
    EXPECT_EQ(readFile("data01.dat"), first);
}

// Each line of the block, changed on its own: 80 lines each carry one name
// character of their own, 30 lines a number that the check covers, and 9
// lines are filler that nothing reads.
TEST_F(ScoreFileTest, EachLineOfTheBlockHoldsOneValueOrFiller) {
    writeFilledFile();
    const std::vector<std::string> original = lines();
    highScore expected = defaultTable();
    fillTable(expected);
    std::set<int> characters;
    int numbers = 0;
    int fillers = 0;
    for (int line = 0; line < 119; ++line) {
        std::vector<std::string> changed = original;
        changed[line] = std::to_string(std::stoi(changed[line]) + 1);
        writeLines(changed);
        highScore read = defaultTable();
        if (!loadsSilently(&read)) {
            ++numbers;
            continue;
        }
        int differing = 0;
        for (int i = 0; i < 80; ++i) {
            if (read.nimet[i / 8][i % 8] != expected.nimet[i / 8][i % 8]) {
                ++differing;
                characters.insert(i);
                EXPECT_EQ(static_cast<unsigned char>(read.nimet[i / 8][i % 8]),
                          static_cast<unsigned char>(expected.nimet[i / 8][i % 8] + 1));
            }
        }
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(read.tulokset[i], expected.tulokset[i]);
            EXPECT_EQ(read.vaikeudet[i], expected.vaikeudet[i]);
            EXPECT_EQ(read.ruoat[i], expected.ruoat[i]);
        }
        EXPECT_LE(differing, 1) << "line " << line + 1;
        if (differing == 0) ++fillers;
    }
    EXPECT_EQ(characters.size(), 80u);
    EXPECT_EQ(numbers, 30);
    EXPECT_EQ(fillers, 9);
}

TEST_F(ScoreFileTest, AlteredScoreResetsTheWholeTableButKeepsTheSettings) {
    writeFilledFile(0, 0);
    // Find entry 1's score, 603, which no other value of the file shares.
    std::vector<std::string> l = lines();
    const auto at = std::find(l.begin(), l.begin() + 119, "603");
    ASSERT_NE(at, l.begin() + 119);
    ASSERT_EQ(std::count(l.begin(), l.begin() + 119, "603"), 1);
    *at = "604";
    writeLines(l);
    sounds = 1;
    menuscroll = 1;
    press({key("Enter")});
    highScore table;
    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(differences(keyWaits[0].frame, notice(shell(), "on muuteltu Se luodaan")), 0);
    EXPECT_EQ(differences(backBuffer(), shell()), 0);
    expectDefaultTable(table);
    lataaasetukset(table);
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(menuscroll, 0);
}

TEST_F(ScoreFileTest, ScoreAndPiecesChangedTogetherAreAccepted) {
    writeFilledFile();
    // Entry 1: 603 at level 3 with 201 pieces becomes 900 with 300.
    std::vector<std::string> l = lines();
    const auto score = std::find(l.begin(), l.begin() + 119, "603");
    const auto pieces = std::find(l.begin(), l.begin() + 119, "201");
    ASSERT_NE(score, l.begin() + 119);
    ASSERT_NE(pieces, l.begin() + 119);
    *score = "900";
    *pieces = "300";
    writeLines(l);
    highScore read = defaultTable();
    ASSERT_TRUE(loadsSilently(&read));
    EXPECT_EQ(read.tulokset[1], 900);
    EXPECT_EQ(read.ruoat[1], 300);
}

struct SettingCase {
    const char* line;
    int expected;
};

class SettingsTest : public ScoreFileTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingsTest, OnlyZeroAndOneAreTakenAnythingElseIsOne) {
    writeFilledFile();
    for (int settingLine : {119, 120}) {
        std::vector<std::string> l = lines();
        l[119] = l[120] = "1";
        l[settingLine] = GetParam().line;
        writeLines(l);
        sounds = menuscroll = 7;
        highScore table;
        lataaasetukset(table);
        EXPECT_EQ(settingLine == 119 ? sounds : menuscroll, GetParam().expected) << "line " << settingLine + 1;
        EXPECT_EQ(settingLine == 119 ? menuscroll : sounds, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsTest,
    ::testing::Values(SettingCase{"0", 0}, SettingCase{"1", 1}, SettingCase{"2", 1}, SettingCase{"-1", 1},
                      SettingCase{"  0", 0}, SettingCase{"99999999999999999999", 1}, SettingCase{"abc", 0}),
    [](const ::testing::TestParamInfo<SettingCase>& info) {
        std::string name = "Line_";
        for (const char* c = info.param.line; *c != '\0'; ++c) {
            name += *c == ' ' ? std::string("Space") : *c == '-' ? std::string("Minus") : std::string(1, *c);
        }
        return name;
    });

TEST_F(ScoreFileTest, EmptyFileReportsEveryMissingLineAndResets) {
    writeFile("data01.dat", "");
    testing::internal::CaptureStdout();
    press({key("Enter")});
    highScore table;
    lataaasetukset(table);
    const std::string out = testing::internal::GetCapturedStdout();
    // Line 1 of an empty file is there, only empty; every other line is missing.
    int notices = 0;
    for (std::size_t at = out.find("Liian v\u00e4h\u00e4n rivej\u00e4\n"); at != std::string::npos;
         at = out.find("Liian v\u00e4h\u00e4n rivej\u00e4\n", at + 1))
        ++notices;
    EXPECT_GE(notices, 111);
    EXPECT_LE(notices, 112);
    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(differences(keyWaits[0].frame, notice(shell(), "on muuteltu Se luodaan")), 0);
    expectDefaultTable(table);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(menuscroll, 1);
}

// Edited tables that pass the check stay as read, whatever their order.
TEST_F(ScoreFileTest, EditedTablesThatPassTheCheckAreKept) {
    highScore table = defaultTable();
    fillTable(table);
    table.tulokset[3] = 0;  // below entries 4-6: out of order
    table.vaikeudet[3] = 0;
    table.ruoat[3] = INT_MAX;
    table.tulokset[4] = INT_MIN;  // -1 x INT_MIN is INT_MIN in 32 bits
    table.vaikeudet[4] = -1;
    table.ruoat[4] = INT_MIN;
    table.tulokset[5] = 0;  // 65536 x 65536 is 0 in 32 bits
    table.vaikeudet[5] = 65536;
    table.ruoat[5] = 65536;
    tallenna(table);
    highScore read = defaultTable();
    ASSERT_TRUE(loadsSilently(&read));
    expectSameTable(read, table);
}

TEST_F(ScoreFileTest, HugeNumbersAreReadAsTheNearestIntAndFailTheCheck) {
    writeFilledFile();
    std::vector<std::string> l = lines();
    const auto score = std::find(l.begin(), l.begin() + 119, "603");
    ASSERT_NE(score, l.begin() + 119);
    *score = "123456789012345678901234567890";
    writeLines(l);
    EXPECT_FALSE(loadsSilently());
}

TEST_F(ScoreFileTest, NameCharacterKeepsTheLowEightBitsOfItsLine) {
    writeFilledFile();
    std::vector<std::string> l = lines();
    // "ä" of entry 0 is the only -124 in the file.
    const auto at = std::find(l.begin(), l.begin() + 119, "-124");
    ASSERT_NE(at, l.begin() + 119);
    *at = std::to_string(0x84 + 256 * 5);
    writeLines(l);
    highScore read = defaultTable();
    ASSERT_TRUE(loadsSilently(&read));
    EXPECT_EQ(std::string(read.nimet[0], 8), "Ann\x84    ");
}

// A game at level v that ate n >= 212 pieces scores v n + 100; the entry
// keeps score / v as its pieces, which is not a whole count when 100 is not
// a multiple of v.
struct BonusCase {
    std::int32_t score, level, pieces;
    bool passes;
};

class BonusCheckTest : public ::testing::TestWithParam<BonusCase> {};

TEST_P(BonusCheckTest, OnlyWhatAGameCanStorePasses) {
    const BonusCase& c = GetParam();
    EXPECT_EQ(isStoredResult(c.score, c.level, c.pieces), c.passes) << c.score << " " << c.level << " " << c.pieces;
}

INSTANTIATE_TEST_SUITE_P(
    Results, BonusCheckTest,
    ::testing::Values(
        // Genuine bonus results.
        BonusCase{3 * 212 + 100, 3, (3 * 212 + 100) / 3, true}, BonusCase{9 * 212 + 100, 9, 223, true},
        BonusCase{7 * 500 + 100, 7, (7 * 500 + 100) / 7, true}, BonusCase{8 * 213 + 100, 8, 225, true},
        BonusCase{6 * 212 + 100, 6, 228, true}, BonusCase{4 * 212 + 100, 4, 237, true},
        BonusCase{1 * 212 + 100, 1, 312, true},
        // One point off, too few pieces for the bonus, pieces not score / level.
        BonusCase{9 * 212 + 101, 9, 223, false}, BonusCase{9 * 212 + 99, 9, 222, false},
        BonusCase{9 * 211 + 100, 9, 222, false}, BonusCase{9 * 212 + 100, 9, 224, false},
        BonusCase{9 * 212 + 100, 9, 212, false}, BonusCase{3 * 212 + 100, 3, 212, false},
        // No game is played at these levels; 11 is the first above 9
        // whose bonus results the product rule does not already pass.
        BonusCase{11 * 212 + 100, 11, 221, false}, BonusCase{12 * 212 + 100, 12, 220, false},
        BonusCase{-3 * 212 + 100, -3, 178, false}, BonusCase{INT_MAX, 7, INT_MAX / 7, false},
        BonusCase{INT_MIN, 9, INT_MIN / 9, false},
        // The plain product rule.
        BonusCase{90, 9, 10, true}, BonusCase{0, 0, 12345, true}, BonusCase{91, 9, 10, false}),
    [](const ::testing::TestParamInfo<BonusCase>& info) {
        const auto number = [](std::int64_t n) { return (n < 0 ? "Minus" : "") + std::to_string(n < 0 ? -n : n); };
        return "Score" + number(info.param.score) + "Level" + number(info.param.level) + "Pieces" +
               number(info.param.pieces);
    });

TEST_F(ScoreFileTest, BonusResultEnteredInAGameSurvivesTheNextStart) {
    for (int level = 1; level <= 9; ++level) {
        std::filesystem::remove("data01.dat");
        highScore table = defaultTable();
        GameState game;
        game.pisteet = level * 215 + 100;
        game.vaikeus = level;
        menuscroll = 0;
        press({key("V"), key("Enter")});
        ASSERT_EQ(paasikolistalle(table, game), 1);
        tallenna(table);
        highScore read = defaultTable();
        EXPECT_TRUE(loadsSilently(&read)) << "level " << level;
        EXPECT_EQ(read.tulokset[0], game.pisteet);
    }
}

TEST_F(ScoreFileTest, FailedWriteLeavesWhatWasThereAndShowsNothing) {
    // A directory where the file should be: nothing can replace it.
    std::filesystem::create_directory("data01.dat");
    writeFile("data01.dat/kept", "x");
    highScore table = defaultTable();
    const int frames = headless::framesPresented();
    testing::internal::CaptureStderr();
    tallenna(table);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("data01.dat"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_EQ(readFile("data01.dat/kept"), "x");
    EXPECT_EQ(headless::framesPresented(), frames);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1) << "no half-written file is left behind";
}

// Bytes this process has read from files so far.
long long bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string field;
    long long value = 0;
    while (io >> field >> value) {
        if (field == "rchar:") return value;
    }
    return -1;
}

// --- the save that merges ----------------------------------------------------

class MergingSave : public ScoreFileTest {
protected:
    // This game's table: the filled file read at its start, settings on.
    highScore startedGame() {
        writeFilledFile(1, 1);
        highScore table = defaultTable();
        EXPECT_TRUE(loadsSilently(&table));
        lataaasetukset(table);
        return table;
    }

    static kiruluokka wormOfLength(int length) {
        kiruluokka worm;
        for (int i = 0; i < length; ++i) {
            worm.x[i] = 2 + i;
            worm.y[i] = 4;
        }
        return worm;
    }

    // The table the file holds now, read as the next start reads it.
    highScore onFile() {
        highScore table = defaultTable();
        EXPECT_TRUE(loadsSilently(&table));
        return table;
    }
};

// What another game wrote meanwhile is kept, this game's result is entered
// into it by the qualifying rule, and the list shows the merged table.
TEST_F(MergingSave, EntersTheJournalIntoTheTableTheFileHoldsNow) {
    highScore game = startedGame();
    // Another game entered 700 meanwhile, at the second place.
    highScore other = onFile();
    enterAt(other, 1, "Toinen  ", 700, 7);
    ASSERT_TRUE(tallenna(other, 1, 1));
    enterResult(game, placeFor(game, 650), "Oma     ", 650, 5, wormOfLength(6));
    EXPECT_EQ(game.journal.size(), 1u);
    ASSERT_TRUE(saveScores(game));
    EXPECT_TRUE(game.journal.empty());
    const highScore file = onFile();
    EXPECT_EQ(std::string(file.nimet[1], 8), "Toinen  ");
    EXPECT_EQ(std::string(file.nimet[2], 8), "Oma     ");
    EXPECT_EQ(file.tulokset[3], 603);
    expectSameTable(game, file);
    EXPECT_FALSE(std::filesystem::exists("kiru.dat")) << "not a first place";
}

// A file that is missing, fails its check or has more lines than the game
// reads at the write holds nothing to keep: this game's own table, its
// result in it, is written whole, and the run goes on.
TEST_F(MergingSave, AFileGoneOrAlteredMeanwhileHoldsNothingToKeep) {
    for (const std::string meanwhile : {"missing", "altered", "too long"}) {
        SCOPED_TRACE(meanwhile);
        highScore game = startedGame();
        if (meanwhile == "missing") {
            std::filesystem::remove("data01.dat");
        } else if (meanwhile == "altered") {
            std::vector<std::string> l = lines();
            l[std::find(l.begin(), l.begin() + 119, "603") - l.begin()] = "604";
            writeLines(l);
        } else {
            writeLines(std::vector<std::string>(64000, "1"));
        }
        enterResult(game, 0, "Paras   ", 5000, 5, wormOfLength(9));
        ASSERT_TRUE(saveScores(game));
        highScore expected = defaultTable();
        fillTable(expected);
        enterAt(expected, 0, "Paras   ", 5000, 5);
        expectSameTable(onFile(), expected);
        EXPECT_TRUE(std::filesystem::exists("kiru.dat"));
        std::filesystem::remove("kiru.dat");
    }
}

// The best worm is decided after the merge: a result that was first in this
// game's table but is second in the file's is no best worm.
TEST_F(MergingSave, WritesTheBestWormOnlyForTheMergedTablesFirstPlace) {
    highScore game = startedGame();
    highScore other = onFile();
    enterAt(other, 0, "Toinen  ", 9000, 9);
    ASSERT_TRUE(tallenna(other, 1, 1));
    enterResult(game, placeFor(game, 3000), "Oma     ", 3000, 5, wormOfLength(6));
    ASSERT_EQ(game.journal[0].place, 0);
    ASSERT_TRUE(saveScores(game));
    EXPECT_FALSE(std::filesystem::exists("kiru.dat"));
    EXPECT_EQ(std::string(game.nimet[0], 8), "Toinen  ");
    EXPECT_EQ(std::string(game.nimet[1], 8), "Oma     ");
}

// A write that fails keeps the journal: the next one enters the result into
// the file as it then stands.
TEST_F(MergingSave, AFailedWriteKeepsTheResultForTheNext) {
    highScore game = startedGame();
    enterResult(game, 0, "Oma     ", 3000, 5, wormOfLength(6));
    std::filesystem::rename("data01.dat", "aside.dat");
    std::filesystem::create_directory("data01.dat");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(saveScores(game));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("data01.dat was not saved"), std::string::npos);
    EXPECT_EQ(game.journal.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("kiru.dat")) << "a best worm beside a table without its result";
    std::filesystem::remove("data01.dat");
    std::filesystem::rename("aside.dat", "data01.dat");
    ASSERT_TRUE(saveScores(game));
    EXPECT_TRUE(game.journal.empty());
    EXPECT_TRUE(std::filesystem::exists("kiru.dat"));
    const highScore file = onFile();
    EXPECT_EQ(std::string(file.nimet[0], 8), "Oma     ");
    EXPECT_EQ(file.tulokset[1], 2000);
}

// The settings on the file stay unless this game changed them.
TEST_F(MergingSave, KeepsTheFilesSettingsUnlessThisGameChangedThem) {
    highScore game = startedGame();
    ASSERT_TRUE(tallenna(onFile(), 0, 1));
    menuscroll = 0;
    ASSERT_TRUE(saveScores(game));
    highScore file = onFile();
    lataaasetukset(file);
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(menuscroll, 0);
}

// The start reads the file once, for the table and the settings together,
// and no further than 1 MiB, a size no score file comes near: what lies
// beyond is not there. A valid file padded out stays valid; a huge sparse
// file holds no lines, fails the check like any altered file, and costs no
// more than the mebibyte.
struct HugeFileCase {
    const char* name;
    long long extra;  // bytes after the valid file, or its size when sparse
    bool sparse;
};

const HugeFileCase kHugeFiles[] = {
    {"padded_by_4_MiB", 4 << 20, false},
    {"sparse_2_GB", 2LL << 30, true},
    {"sparse_10_GB", 10LL << 30, true},
};

void PrintTo(const HugeFileCase& c, std::ostream* os) { *os << c.name; }

class HugeScoreFile : public ScoreFileTest, public ::testing::WithParamInterface<HugeFileCase> {};

TEST_P(HugeScoreFile, IsReadOnceAndOnlyToTheMebibyte) {
    const HugeFileCase& c = GetParam();
    writeFilledFile(0, 1);
    if (c.sparse) {
        ASSERT_EQ(::truncate("data01.dat", 0), 0);
        ASSERT_EQ(::truncate("data01.dat", c.extra), 0);
    } else {
        writeFile("data01.dat", readFile("data01.dat") + std::string(c.extra, ' '));
    }
    const long long before = bytesRead();
    ASSERT_GE(before, 0) << "no /proc/self/io";
    testing::internal::CaptureStdout();
    forget();
    press({key("Enter")});
    highScore read;
    lataaasetukset(read);
    const std::string out = testing::internal::GetCapturedStdout();
    const long long bytes = bytesRead() - before;
    EXPECT_LE(bytes, (1 << 20) + (64 << 10));
    if (c.sparse) {
        ASSERT_EQ(keyWaits.size(), 1u);
        EXPECT_EQ(differences(keyWaits[0].frame, notice(shell(), "on muuteltu Se luodaan")), 0);
        expectDefaultTable(read);
        EXPECT_NE(out.find("Liian v\u00e4h\u00e4n rivej\u00e4\n"), std::string::npos);
        EXPECT_EQ(sounds, 1);
        EXPECT_EQ(menuscroll, 1);
    } else {
        EXPECT_TRUE(keyWaits.empty());
        EXPECT_EQ(out, "");
        highScore written = defaultTable();
        fillTable(written);
        expectSameTable(read, written);
        EXPECT_EQ(sounds, 0);
        EXPECT_EQ(menuscroll, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HugeScoreFile, ::testing::ValuesIn(kHugeFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
