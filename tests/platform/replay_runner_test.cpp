// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// dodiruda-replay: the script's commands, its errors, how a run ends, what
// idle waits for, keys lost to an animation, and the files it writes.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_test.h"

namespace {

using testing_support::GameTest;
using testing_support::readDump;
using testing_support::readFile;
using testing_support::runReplay;

class ReplayRunner : public GameTest {};

// Past the title picture and the notice of the missing score file, into the
// main menu; idle then waits for its entry animation to end.
constexpr const char* kToTheMenu =
    "key Enter\n"
    "key Enter\n";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The characters of a UTF-8 line.
std::size_t characters(const std::string& utf8) {
    std::size_t count = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

struct BadLineCase {
    const char* name;
    std::string script;
    int line;
};

const BadLineCase kBadLines[] = {
    {"unknown_command", "idle\nhyppaa 3\n", 2},
    {"wait_without_ticks", "wait\n", 1},
    {"wait_negative", "wait -1\n", 1},
    {"wait_not_a_number", "wait 5x\n", 1},
    {"wait_two_numbers", "wait 5 6\n", 1},
    {"idle_with_an_argument", "idle 5\n", 1},
    {"key_without_keys", "key\n", 1},
    {"key_unknown_name", "key Enter Hyppy\n", 1},
    {"key_two_characters", "key ab\n", 1},
    {"key_outside_code_page_437", "key €\n", 1},
    {"type_without_text", "type\n", 1},
    {"type_outside_code_page_437", "type ab€\n", 1},
    {"type_bad_utf8", "type a\xC3\n", 1},
    {"snap_without_a_file", "snap\n", 1},
    {"dump_without_a_file", "dump\n", 1},
    {"text_without_a_file", "text\n", 1},
    // Blank lines and comments count in the numbering.
    {"counted_after_blanks_and_comments", "# alku\n\n   \nwait 1\n\t# sisennetty\nidle\nvaara\n", 7},
    {"crlf_lines", "wait 1\r\nidle\r\nkey\r\n", 3},
};

class ReplayBadLine : public ReplayRunner, public ::testing::WithParamInterface<BadLineCase> {};

TEST_P(ReplayBadLine, ExitsWith2NamingTheLine) {
    testing_support::writeMinimalGameFiles();
    const auto result = runReplay(GetParam().script);
    EXPECT_EQ(result.exitStatus, 2) << result.output;
    EXPECT_NE(result.output.find("test.replay:" + std::to_string(GetParam().line) + ":"), std::string::npos)
        << result.output;
    // The game never ran.
    EXPECT_EQ(result.output.find("stopped"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("ended"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReplayBadLine, ::testing::ValuesIn(kBadLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayRunner, EveryCommandAndKeyNameParses) {
    // Without the title picture the game ends at once with status 1, before
    // any command runs: only parsing is tried.
    const auto result = runReplay(
        "# kaikki komennot\n"
        "\n"
        "wait 0\n"
        "wait 12\n"
        "idle\n"
        "  idle\n"
        "key Enter Esc Up Down Left Right PgUp PgDn F1 F12 Backspace Tab Space\n"
        "key F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 Home End Insert Delete Ctrl+A Alt+Z\n"
        "key a Z 5 ä ö å Ä Ö Å # ?\n"
        "type Hei maailma! äö\n"
        "snap kuva.png\n"
        "dump kuva.dump\n"
        "text teksti.txt\r\n"
        "snap nimi jossa on välejä.png\n"
        "quit\n");
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    EXPECT_NE(result.output.find("Virhe PCX-tiedoston avauksessa: Tiedostoa ei löydy!\n"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("ended: status 1 at tick 0\n"), std::string::npos) << result.output;
}

struct ArgumentCase {
    const char* name;
    std::string arguments;
};

class ReplayArguments : public ReplayRunner, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ReplayArguments, AreRefusedWithStatus2) {
    testing_support::writeMinimalGameFiles();
    testing_support::writeFile("olemassa.replay", "idle\n");
    const std::string command = std::string(DODIRUDA_REPLAY) + " " + GetParam().arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char chunk[256];
    while (std::fread(chunk, 1, sizeof chunk, pipe) > 0) {
    }
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ReplayArguments,
                         ::testing::Values(ArgumentCase{"no_script", ""},
                                           ArgumentCase{"missing_script", "puuttuu.replay"},
                                           ArgumentCase{"epoch_not_a_number", "--epoch eilen olemassa.replay"},
                                           ArgumentCase{"epoch_without_value", "olemassa.replay --epoch"},
                                           ArgumentCase{"unknown_option", "--nopeasti olemassa.replay"},
                                           ArgumentCase{"two_scripts", "olemassa.replay olemassa.replay"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayRunner, IdleStopsWhereTheGameWaitsForAKey) {
    testing_support::writeMinimalGameFiles();
    // The title picture waits for a key at once.
    const auto result = runReplay("idle\ndump otsikko.dump\ntext otsikko.txt\nsnap otsikko.png\n");
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(result.output, "stopped at tick 0\n");

    // The dump: the presented frame's indices, then the palette's 6-bit components.
    ASSERT_EQ(readFile("otsikko.dump").size(), 64768u);
    const testing_support::Dump dump = readDump("otsikko.dump");
    EXPECT_EQ(dump.frame, std::vector<std::uint8_t>(64000, 3));
    for (int i = 0; i < 768; ++i) ASSERT_EQ(dump.palette[i], (i / 3) / 4) << "component " << i;

    // In graphics mode the text screen is blank: 25 lines of 80 spaces.
    const std::vector<std::string> lines = linesOf(readFile("otsikko.txt"));
    ASSERT_EQ(lines.size(), 25u);
    for (const std::string& line : lines) EXPECT_EQ(line, std::string(80, ' '));

    // The snap: a PNG of 320 x 200.
    const std::string png = readFile("otsikko.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x01\x40\0\0\0\xC8", 8));
}

TEST_F(ReplayRunner, WaitLetsExactlyThatManyTicksPass) {
    testing_support::writeMinimalGameFiles();
    // Time passes while the title waits for its key, too.
    const auto result = runReplay("wait 25\nwait 0\nwait 100\n");
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(result.output, "stopped at tick 125\n");
}

TEST_F(ReplayRunner, IdleWaitsForTheMenuAnimationToEnd) {
    testing_support::writeMinimalGameFiles();
    const auto result = runReplay(std::string(kToTheMenu) + "idle\n");
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    // The menu slides in over 20 frames of 2 ticks.
    EXPECT_EQ(result.output, "stopped at tick 40\n");
}

TEST_F(ReplayRunner, KeysQueuedDuringAnAnimationAreDropped) {
    testing_support::writeMinimalGameFiles();
    const auto during = runReplay(std::string(kToTheMenu) + "wait 10\nkey Down\nidle\ndump kesken.dump\n");
    const auto none = runReplay(std::string(kToTheMenu) + "idle\ndump ilman.dump\n");
    const auto after = runReplay(std::string(kToTheMenu) + "idle\nkey Down\nidle\ndump jalkeen.dump\n");
    ASSERT_EQ(during.exitStatus, 0) << during.output;
    ASSERT_EQ(none.exitStatus, 0) << none.output;
    ASSERT_EQ(after.exitStatus, 0) << after.output;
    EXPECT_EQ(during.output, none.output);
    const testing_support::Dump droppedDown = readDump("kesken.dump");
    const testing_support::Dump noKey = readDump("ilman.dump");
    const testing_support::Dump movedDown = readDump("jalkeen.dump");
    // The Down typed while the menu slid in was lost; the one typed at the
    // menu moved its cursor.
    EXPECT_EQ(droppedDown.frame, noKey.frame);
    EXPECT_NE(movedDown.frame, noKey.frame);
}

TEST_F(ReplayRunner, AGameThatEndsReportsItsStatusAndTick) {
    testing_support::writeMinimalGameFiles();
    // To "Lopeta", through the fade and the credits to the text page, whose
    // key ends the program.
    const auto result = runReplay(std::string(kToTheMenu) +
                                  "idle\nkey Up\nkey Enter\nwait 300\nkey Enter\nidle\ntext loppu.txt\nkey Enter\n");
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(result.output, match, std::regex("ended: status 0 at tick ([0-9]+)\n")))
        << result.output;
    EXPECT_GT(std::stoi(match[1]), 300);
    const std::vector<std::string> lines = linesOf(readFile("loppu.txt"));
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_NE(lines[2].find("Made by:"), std::string::npos) << lines[2];
    for (const std::string& line : lines) EXPECT_EQ(characters(line), 80u) << line;
}

TEST_F(ReplayRunner, ClosingTheWindowEndsTheRunAndKeepsTheTableAsTheOrderlyQuitDoes) {
    testing_support::writeMinimalGameFiles();
    const auto orderly = runReplay(std::string(kToTheMenu) +
                                   "idle\nkey Up\nkey Enter\nwait 300\nkey Enter\nidle\nkey Enter\n");
    ASSERT_EQ(orderly.exitStatus, 0) << orderly.output;
    const std::string table = readFile("data01.dat");
    ASSERT_FALSE(table.empty());
    std::filesystem::remove("data01.dat");

    // Closed in the menu, with no animation or end page after.
    const auto closed = runReplay(std::string(kToTheMenu) + "idle\nquit\nwait 1000\n");
    EXPECT_EQ(closed.exitStatus, 0) << closed.output;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(closed.output, match, std::regex("ended: status 0 at tick ([0-9]+)\n")))
        << closed.output;
    EXPECT_EQ(readFile("data01.dat"), table);
}

TEST_F(ReplayRunner, TheSpeakerLogHasATickAndAFrequencyALine) {
    testing_support::writeMinimalGameFiles();
    // A new game: the worm lies on the bottom row heading right, the food
    // at column 12, row 7; up five rows and left onto the food.
    const auto result = runReplay(std::string(kToTheMenu) +
                                      "idle\nkey Down\nkey Enter\nwait 44\nkey Up\nwait 60\nkey Left\nwait 100\n",
                                  "--speaker-log aani.log");
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    const std::vector<std::string> lines = linesOf(readFile("aani.log"));
    ASSERT_EQ(lines.size(), 2u) << readFile("aani.log");
    std::smatch beep, silence;
    ASSERT_TRUE(std::regex_match(lines[0], beep, std::regex("([0-9]+) 1000"))) << lines[0];
    ASSERT_TRUE(std::regex_match(lines[1], silence, std::regex("([0-9]+) 0"))) << lines[1];
    EXPECT_GT(std::stoi(silence[1]), std::stoi(beep[1]));
}

TEST_F(ReplayRunner, WithoutChangesTheSpeakerLogIsEmpty) {
    testing_support::writeMinimalGameFiles();
    const auto result = runReplay("wait 10\n", "--speaker-log aani.log");
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists("aani.log"));
    EXPECT_EQ(readFile("aani.log"), "");
}

}  // namespace
