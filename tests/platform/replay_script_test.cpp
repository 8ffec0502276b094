// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Replay scripts read into commands: every command and key name, characters
// in code page 437, line numbers, and why a bad line is refused.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "replay/script.h"

namespace {

using replay::Command;
using Kind = Command::Kind;

// Parses a script that must be good. The check is a non-fatal EXPECT, since ASSERT can't be used
// in a function that returns a value, so a caller still gets a list and has to check its size
// before indexing it.
std::vector<Command> parsed(const std::string& text) {
    std::optional<replay::ParseError> error;
    std::vector<Command> commands = replay::parseScript(text, error);
    EXPECT_FALSE(error.has_value()) << (error ? error->message : "");
    return commands;
}

// The codes of a single line, for `type` as well as `key`, since both parse to Kind::Keys. On any
// other result it returns an empty list, which is also what F11 rightly gives; the recorded
// failure tells the two apart.
std::vector<int> keysOf(const std::string& line) {
    const std::vector<Command> commands = parsed(line + "\n");
    if (commands.size() != 1 || commands[0].kind != Kind::Keys) {
        ADD_FAILURE() << "not one key command: " << line;
        return {};
    }
    return commands[0].keys;
}

TEST(ReplayScript, WaitCarriesItsTicks) {
    // Zero is a valid wait, while a negative one is refused as a bad line.
    const std::vector<Command> commands = parsed("wait 12\nwait 0\n");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, Kind::Wait);
    EXPECT_EQ(commands[0].ticks, 12);
    EXPECT_EQ(commands[1].ticks, 0);
}

TEST(ReplayScript, IdleAndTheCaptures) {
    // A file name runs to the end of its line, so the blank inside "c d.txt" belongs to the name.
    const std::vector<Command> commands = parsed("idle\nsnap a.png\ndump b.dump\ntext c d.txt\n");
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].kind, Kind::Idle);
    EXPECT_EQ(commands[1].kind, Kind::Snap);
    EXPECT_EQ(commands[1].file, "a.png");
    EXPECT_EQ(commands[2].kind, Kind::Dump);
    EXPECT_EQ(commands[2].file, "b.dump");
    EXPECT_EQ(commands[3].kind, Kind::Text);
    EXPECT_EQ(commands[3].file, "c d.txt");
}

struct KeyNameCase {
    const char* name;
    // Empty for a name that the parser accepts but that queues nothing, as with F11.
    std::vector<int> codes;
};

class ReplayKeyNames : public ::testing::TestWithParam<KeyNameCase> {};

// As the keyboard gives them: extended keys as 0 and their scan code.
TEST_P(ReplayKeyNames, GiveTheirCodes) { EXPECT_EQ(keysOf(std::string("key ") + GetParam().name), GetParam().codes); }

// The tests are numbered because gtest allows only ASCII letters, digits and underscores in a test
// name, which "Ctrl+A" and "ä" would break. Ctrl gives the letter's place in the alphabet whatever
// its case, so Ctrl+z is 26, while a plain letter keeps its case. F12 is 134 and does not continue
// the run from F1 at 59 to F10 at 68.
INSTANTIATE_TEST_SUITE_P(
    Names, ReplayKeyNames,
    ::testing::Values(KeyNameCase{"Enter", {13}}, KeyNameCase{"Esc", {27}}, KeyNameCase{"Up", {0, 72}},
                      KeyNameCase{"Down", {0, 80}}, KeyNameCase{"Left", {0, 75}}, KeyNameCase{"Right", {0, 77}},
                      KeyNameCase{"PgUp", {0, 73}}, KeyNameCase{"PgDn", {0, 81}}, KeyNameCase{"F1", {0, 59}},
                      KeyNameCase{"F12", {0, 134}}, KeyNameCase{"Backspace", {8}}, KeyNameCase{"Tab", {9}},
                      KeyNameCase{"Space", {32}}, KeyNameCase{"a", {'a'}}, KeyNameCase{"H", {'H'}},
                      KeyNameCase{"ä", {0x84}}, KeyNameCase{"ö", {0x94}}, KeyNameCase{"å", {0x86}},
                      KeyNameCase{"Ä", {0x8E}}, KeyNameCase{"Ö", {0x99}}, KeyNameCase{"Å", {0x8F}},
                      // Every key of a PC keyboard by its name; F11 is the window's.
                      KeyNameCase{"F2", {0, 60}}, KeyNameCase{"F5", {0, 63}}, KeyNameCase{"F10", {0, 68}},
                      KeyNameCase{"F11", {}}, KeyNameCase{"Home", {0, 71}}, KeyNameCase{"End", {0, 79}},
                      KeyNameCase{"Insert", {0, 82}}, KeyNameCase{"Delete", {0, 83}}, KeyNameCase{"Ctrl+A", {1}},
                      KeyNameCase{"Ctrl+z", {26}}, KeyNameCase{"Alt+Q", {0, 16}}, KeyNameCase{"Alt+m", {0, 50}}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST(ReplayScript, OneKeyLineQueuesSeveralKeysInOrder) {
    // Up adds two codes, so three names make four numbers. Two spaces or a tab separate names as
    // well as one space does.
    EXPECT_EQ(keysOf("key Up  Enter\tä"), (std::vector<int>{0, 72, 13, 0x84}));
}

TEST(ReplayScript, TypeGivesEachCharacterItsCode) {
    // ä and ö take two bytes each in UTF-8 but one code each here: nine bytes of text give seven
    // codes.
    EXPECT_EQ(keysOf("type Hei äö!"), (std::vector<int>{'H', 'e', 'i', ' ', 0x84, 0x94, '!'}));
    // Everything after the first space is text, spaces too.
    EXPECT_EQ(keysOf("type  a "), (std::vector<int>{' ', 'a', ' '}));
}

TEST(ReplayScript, BlankLinesAndCommentsAreSkippedButCounted) {
    const std::vector<Command> commands = parsed("# alku\n\n   \n  wait 3\n\t# sisennetty\nidle");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 4);
    EXPECT_EQ(commands[1].line, 6);
}

TEST(ReplayScript, CrLfLinesReadLikeLfLines) {
    const std::vector<Command> commands = parsed("wait 2\r\nsnap x.png\r\n");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].ticks, 2);
    // The carriage return must not become the last character of the file name.
    EXPECT_EQ(commands[1].file, "x.png");
}

TEST(ReplayScript, AnEmptyScriptHasNoCommands) { EXPECT_TRUE(parsed("").empty()); }

struct BadLineCase {
    const char* name;
    std::string script;
    int line;
    // Compared whole, so a change of wording in the parser has to be made here too.
    std::string message;
};

class ReplayBadLines : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(ReplayBadLines, NameTheLineAndWhy) {
    std::optional<replay::ParseError> error;
    const std::vector<Command> commands = replay::parseScript(GetParam().script, error);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->line, GetParam().line);
    EXPECT_EQ(error->message, GetParam().message);
    EXPECT_TRUE(commands.empty());
}

// The euro sign is valid UTF-8, so `key` reports it as an unknown name and `type` as a character
// without a code. The lone byte C3 opens a two-byte sequence that the end of the line cuts short,
// which `type` reports as bad UTF-8 instead.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayBadLines,
    ::testing::Values(BadLineCase{"unknown", "idle\nhyppaa\n", 2, "unknown command: hyppaa"},
                      BadLineCase{"wait_empty", "wait\n", 1, "wait needs a number of ticks"},
                      BadLineCase{"wait_negative", "wait -3\n", 1, "wait needs a number of ticks"},
                      BadLineCase{"wait_trailing", "wait 3x\n", 1, "wait needs a number of ticks"},
                      BadLineCase{"idle_argument", "idle 3\n", 1, "idle takes nothing"},
                      BadLineCase{"key_empty", "key\n", 1, "key needs at least one key"},
                      BadLineCase{"key_unknown", "key Up Hyppy\n", 1, "unknown key: Hyppy"},
                      BadLineCase{"key_word", "key ab\n", 1, "unknown key: ab"},
                      BadLineCase{"key_euro", "key €\n", 1, "unknown key: €"},
                      BadLineCase{"type_empty", "type\n", 1, "type needs text"},
                      BadLineCase{"type_euro", "type a€\n", 1, "no such character in code page 437"},
                      BadLineCase{"type_bad_utf8", "type a\xC3\n", 1, "type needs UTF-8 text"},
                      BadLineCase{"snap_empty", "snap\n", 1, "snap needs a file name"},
                      BadLineCase{"dump_empty", "dump\n", 1, "dump needs a file name"},
                      BadLineCase{"text_empty", "text\n", 1, "text needs a file name"},
                      BadLineCase{"ctrl_digit", "key Ctrl+1\n", 1, "unknown key: Ctrl+1"},
                      BadLineCase{"quit_argument", "quit now\n", 1, "quit takes nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(ReplayScript, TrailingBlanksAndTabsAfterTheCommandAreHarmless) {
    // Blanks at the end are cut from a file name and ignored after a key name, although `type`
    // keeps them as text.
    const std::vector<Command> commands = parsed("wait\t5  \nidle \t\nsnap a.png \nkey Enter \nquit \n");
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[4].kind, Command::Kind::Quit);
    EXPECT_EQ(commands[0].ticks, 5);
    EXPECT_EQ(commands[1].kind, Command::Kind::Idle);
    EXPECT_EQ(commands[2].file, "a.png");
    EXPECT_EQ(commands[3].keys, (std::vector<int>{13}));
}
