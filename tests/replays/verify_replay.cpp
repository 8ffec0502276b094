// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// --verify on files made by hand: only a replay in the writer's own form
// whose hash covers it proves, and with a table only an answer for every
// entry that needs one is a pass.
#include <string>

#include "scores/replay.h"
#include "scores/scorefile.h"
#include "support/game_test.h"

namespace {

using namespace testing_support;

// The stored game, as it was written (version 1) and as it is written now.
std::string storedV1() { return readFile(DODIRUDA_TESTS_DIR "/fuzz/corpus/replays/whole_game.rpl"); }
replay::Replay storedGame() { return replay::read(storedV1()).replays.at(0).replay; }
std::string storedV2() {
    replay::Replay game = storedGame();
    game.version = 2;
    return replay::encodeFile({game});
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// The default table with a first place of 899,991 points made by hand.
std::string forgedTable() {
    ScoreTable table;
    defaultTable(table);
    enterAt(table, 0, "Forged  ", 899991, 9);
    return scoreFileBytes(table, 1, 1);
}

// A table whose one entry beyond the defaults is the stored game's.
std::string tableOfTheStoredGame() {
    ScoreTable table;
    defaultTable(table);
    const replay::Replay game = storedGame();
    enterAt(table, 0, std::string(game.name.data(), 8).c_str(), game.score, game.level);
    return scoreFileBytes(table, 1, 1);
}

struct HandMade {
    const char* name;
    std::string replays;
    std::string table;  // none when empty
    int status;
    std::string output;
};

const std::string kOk = "1 9 9 33 ok \"\xC3\xB6\"\n";

const HandMade kHandMade[] = {
    {"AsWritten", storedV2(), "", 0, kOk},
    {"AsWrittenWithItsTable", storedV2(), tableOfTheStoredGame(), 0, kOk},
    {"OfVersion1", storedV1(), "", 0, "1 9 9 33 ok (a version 1 replay: its name is not proven) \"\xC3\xB6\"\n"},
    {"Renamed", replaced(storedV2(), "name -108", "name 65"), "", 1,
     "1 9 9 33 does not replay: malformed: line 7: a game that does not match its end line \"A\"\n"},
    {"LeadingZeros", replaced(storedV2(), "k 1U 5L", "k 001U 05L"), "", 1,
     "1 9 9 33 does not replay: malformed: line 2: not as the game writes it \"\xC3\xB6\"\n"},
    {"AnotherLineEnd", replaced(storedV2(), "\r\nj ", "\nj "), "", 1,
     "1 9 9 33 does not replay: malformed: line 2: not as the game writes it \"\xC3\xB6\"\n"},
    {"AForgedFirstPlace", storedV2(), forgedTable(), 1,
     "1 9 9 33 does not replay: it belongs to no entry of the table \"\xC3\xB6\"\n"
     "entry 1 899991 9 has no replay that proves it \"Forged\"\n"},
    {"OnlyItsFirstLine", "dodiruda replays 1\r\n", "", 1, "no replays\n"},
    {"OnlyItsFirstLineWithATable", "dodiruda replays 1\r\n", forgedTable(), 1,
     "entry 1 899991 9 has no replay that proves it \"Forged\"\nno replays\n"},
};

void PrintTo(const HandMade& c, std::ostream* os) { *os << c.name; }

class Verifying : public GameTest, public ::testing::WithParamInterface<HandMade> {};

TEST_P(Verifying, AHandMadeFile) {
    const HandMade& c = GetParam();
    writeFile("hand.rpl", c.replays);
    std::string arguments = "--verify hand.rpl";
    if (!c.table.empty()) {
        writeFile("hand.dat", c.table);
        arguments += " --table hand.dat";
    }
    const ReplayResult result = runReplayProgram(arguments);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.exitStatus, c.status);
}

INSTANTIATE_TEST_SUITE_P(Of, Verifying, ::testing::ValuesIn(kHandMade),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
