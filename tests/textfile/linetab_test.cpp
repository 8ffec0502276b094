// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The line table: offsets counted with two-byte line ends, the unseen first
// character, the empty line after the last, the capacity, the line buffer's
// bounds; and luerivi on the score file.
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/backend.h"
#include "support/game_test.h"
#include "textfile/linetab.h"
#include "timing/timer.h"

namespace {

using testing_support::GameTest;
using testing_support::writeFile;

using File = OpenFile;

constexpr const char* kSentinel = "vanha";

class LineTable : public GameTest {
protected:
    // Opens the file as the readers do and builds the table for it.
    void build(const std::string& bytes) {
        writeFile("t.dat", bytes);
        file.reset(std::fopen("t.dat", "r"));
        ASSERT_TRUE(file);
        lineTab.doLineTab(file.get());
    }

    std::vector<std::int32_t> starts() const { return {lineTab.lineStart, lineTab.lineStart + lineTab.lineCount}; }

    // Reads line n after putting a known text into the buffer.
    int read(int n) {
        std::strcpy(lineTab.lineBuf, kSentinel);
        return lineTab.seekToWantedLine(file.get(), n);
    }

    std::string buffer() const { return lineTab.lineBuf; }

    File file;
};

struct TableCase {
    const char* name;
    std::string bytes;
    std::vector<std::int32_t> starts;  // lineCount is their number
};

const TableCase kTableCases[] = {
    {"two_lines_cr_lf", "12\r\n34\r\n", {0, 4, 8}},
    {"empty_file", "", {0}},
    {"one_line_without_an_end", "12", {0}},
    {"last_line_without_an_end", "12\r\n34", {0, 4}},
    {"empty_lines_inside", "1\r\n\r\n\r\n", {0, 3, 5, 7}},
    // The first character is never taken as a line end: the empty first
    // line is lost and the next start is off.
    {"starts_with_an_empty_line", "\r\n12\r\n", {0, 5}},
    {"only_a_line_end", "\r\n", {0}},
    // A lone LF is still counted as two bytes: one too many per line.
    {"lone_lf", "12\n34\n5\n", {0, 4, 8, 11}},
    {"lone_cr", "a\rb\r", {0, 3, 6}},
    {"score_file_like", "777\r\n0\r\n1\r\n", {0, 5, 8, 11}},
    // The file is read in blocks of 65536 bytes: a pair split between two
    // blocks is still one line end, a lone CR at a block's end still one.
    {"cr_lf_split_between_blocks", std::string(65535, 'x') + "\r\n12\r\n", {0, 65537, 65541}},
    {"lone_cr_at_the_end_of_a_block", std::string(65535, 'x') + "\rb", {0, 65537}},
    {"cr_lf_after_a_full_block", std::string(65536, 'x') + "\r\n", {0, 65538}},
};

class LineTableScan : public LineTable, public ::testing::WithParamInterface<TableCase> {};

TEST_P(LineTableScan, RecordsTheLineStarts) {
    build(GetParam().bytes);
    EXPECT_EQ(lineTab.lineCount, static_cast<std::int32_t>(GetParam().starts.size()));
    EXPECT_EQ(starts(), GetParam().starts);
}

TEST_P(LineTableScan, LeavesTheFileAtItsEnd) {
    build(GetParam().bytes);
    EXPECT_EQ(std::fgetc(file.get()), EOF);
}

INSTANTIATE_TEST_SUITE_P(Files, LineTableScan, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineTable, ReadsEachLineWithItsNewline) {
    build("12\r\n34\r\n");
    EXPECT_EQ(read(2), 1);
    EXPECT_EQ(buffer(), "34\n");
    EXPECT_EQ(read(1), 1);
    EXPECT_EQ(buffer(), "12\n");
}

TEST_F(LineTable, ALoneCrIsReadAsItselfAndTheCharacterAfterItToo) {
    build("12\r34\r\n");
    EXPECT_EQ(read(1), 1);
    EXPECT_EQ(buffer(), "12\r34\n");
}

TEST_F(LineTable, TheLineAfterTheLastEndIsAcceptedButReadsNothing) {
    build("12\r\n34\r\n");
    EXPECT_EQ(read(3), 1);
    EXPECT_EQ(buffer(), kSentinel);
}

TEST_F(LineTable, TwoPastTheLastLineIsRefused) {
    build("12\r\n34\r\n");
    EXPECT_EQ(read(4), 0);
    EXPECT_EQ(buffer(), kSentinel);
    EXPECT_EQ(read(1000), 0);
}

TEST_F(LineTable, AnEmptyFileAcceptsLine1Only) {
    build("");
    EXPECT_EQ(read(1), 1);
    EXPECT_EQ(buffer(), kSentinel);
    EXPECT_EQ(read(2), 0);
}

TEST_F(LineTable, ALastLineWithoutAnEndIsReadToTheEndOfTheFile) {
    build("12\r\n345");
    EXPECT_EQ(read(2), 1);
    EXPECT_EQ(buffer(), "345");
}

TEST_F(LineTable, AShortLineAfterALongOneIsTerminated) {
    build("123456\r\n7\r\n");
    lineTab.seekToWantedLine(file.get(), 1);
    lineTab.seekToWantedLine(file.get(), 2);
    EXPECT_EQ(buffer(), "7\n");
}

TEST_F(LineTable, AnEmptyLineReadsItsNewline) {
    build("1\r\n\r\n2\r\n");
    EXPECT_EQ(read(2), 1);
    EXPECT_EQ(buffer(), "\n");
    EXPECT_EQ(read(3), 1);
    EXPECT_EQ(buffer(), "2\n");
}

TEST_F(LineTable, LoneLfOffsetsLandOneByteLatePerLine) {
    build("12\n34\n56\n");
    EXPECT_EQ(read(2), 1);
    EXPECT_EQ(buffer(), "4\n");
    EXPECT_EQ(read(3), 1);
    EXPECT_EQ(buffer(), "\n");
}

struct LongLineCase {
    const char* name;
    int length;
    std::string expected;
};

const LongLineCase kLongLineCases[] = {
    {"79_characters", 79, std::string(79, 'x') + "\n"},
    {"80_characters", 80, std::string(80, 'x')},
    {"81_characters", 81, std::string(80, 'x')},
    {"500_characters", 500, std::string(80, 'x')},
};

class LineTableLongLine : public LineTable, public ::testing::WithParamInterface<LongLineCase> {};

// The buffer holds at most 80 characters, the newline included, and the
// terminator; the rest of the line is not read.
TEST_P(LineTableLongLine, IsCutToTheBuffer) {
    build(std::string(GetParam().length, 'x') + "\r\nseuraava\r\n");
    const std::vector<std::int32_t> before = starts();
    EXPECT_EQ(read(1), 1);
    EXPECT_EQ(buffer(), GetParam().expected);
    EXPECT_EQ(starts(), before);
    EXPECT_EQ(read(2), 1);
    EXPECT_EQ(buffer(), "seuraava\n");
}

INSTANTIATE_TEST_SUITE_P(Lengths, LineTableLongLine, ::testing::ValuesIn(kLongLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string lines(int count) {
    std::string bytes;
    bytes.reserve(count * 3);
    for (int i = 0; i < count; ++i) bytes += "1\r\n";
    return bytes;
}

TEST_F(LineTable, Takes63999LineEnds) {
    build(lines(63999));
    EXPECT_EQ(lineTab.lineCount, 64000);
    EXPECT_EQ(lineTab.lineStart[63999], 3 * 63999);
    EXPECT_EQ(read(63999), 1);
    EXPECT_EQ(buffer(), "1\n");
}

TEST_F(LineTable, OneMoreLineEndEndsTheProgramWithStatus0) {
    writeFile("t.dat", lines(64000));
    file.reset(std::fopen("t.dat", "r"));
    installTick();
    ::testing::internal::CaptureStdout();
    int status = -1;
    try {
        lineTab.doLineTab(file.get());
    } catch (const headless::ProgramEnded& ended) {
        status = ended.status;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Linetab max reached, too many lines in file!\n");
    EXPECT_EQ(status, 0);
    // The entry of the last line end is stored before the limit is tested.
    EXPECT_EQ(lineTab.lineStart[64000], 3 * 64000);
    EXPECT_EQ(platform::timerDivisor(), 0);
    EXPECT_EQ(platform::timerHandler(), platform::systemClock);
}

class Luerivi : public GameTest {
protected:
    // luerivi's result and what it printed, through a reader of its own.
    std::pair<int, std::string> luerivi(int n) {
        ::testing::internal::CaptureStdout();
        LineReader scoreFile("data01.dat");
        const int value = ::luerivi(scoreFile, n);
        return {value, ::testing::internal::GetCapturedStdout()};
    }
};

using Read = std::pair<int, std::string>;

TEST_F(Luerivi, ReturnsTheNumberOnTheLine) {
    writeFile("data01.dat", "12\r\n-7\r\n  42abc\r\n+5\r\nabc\r\n");
    EXPECT_EQ(luerivi(1), Read(12, ""));
    EXPECT_EQ(luerivi(2), Read(-7, ""));
    EXPECT_EQ(luerivi(3), Read(42, ""));
    EXPECT_EQ(luerivi(4), Read(5, ""));
    EXPECT_EQ(luerivi(5), Read(0, ""));
}

TEST_F(Luerivi, AMissingLineGivesMinus1AndTheNotice) {
    writeFile("data01.dat", "12\r\n34\r\n");
    EXPECT_EQ(luerivi(4), Read(-1, "Liian vähän rivejä\n"));
    EXPECT_EQ(luerivi(500), Read(-1, "Liian vähän rivejä\n"));
}

TEST_F(Luerivi, TheLineAfterTheLastConvertsWhatTheBufferStillHolds) {
    writeFile("data01.dat", "12\r\n34\r\n");
    EXPECT_EQ(luerivi(2), Read(34, ""));
    EXPECT_EQ(luerivi(3), Read(34, ""));
}

TEST_F(Luerivi, HugeNumbersAreClampedToAnInt) {
    writeFile("data01.dat", "99999999999\r\n-99999999999\r\n2147483647\r\n-2147483648\r\n");
    EXPECT_EQ(luerivi(1).first, INT_MAX);
    EXPECT_EQ(luerivi(2).first, INT_MIN);
    EXPECT_EQ(luerivi(3).first, INT_MAX);
    EXPECT_EQ(luerivi(4).first, INT_MIN);
}

// One read of a file: the table built once, then any lines of it.
using Reader = LineTable;

TEST_F(Reader, ReadsLinesAndNumbersOfTheFileItOpened) {
    writeFile("A.pal", "5\r\n-3\r\n99999999999\r\n");
    LineReader reader("A.pal");
    ASSERT_TRUE(reader.opened());
    EXPECT_EQ(lineTab.lineCount, 4);
    std::int32_t values[3] = {7, 7, 7};
    for (int i = 0; i < 3; ++i) reader.readNumber(3 - i, values[i]);
    EXPECT_EQ(values[0], INT_MAX);
    EXPECT_EQ(values[1], -3);
    EXPECT_EQ(values[2], 5);
    ASSERT_TRUE(reader.readLine(2));
    EXPECT_EQ(buffer(), "-3\n");
}

TEST_F(Reader, AMissingLineLeavesTheValueAndGivesTheNotice) {
    writeFile("A.pal", "5\r\n");
    LineReader reader("A.pal");
    std::int32_t value = 7;
    ::testing::internal::CaptureStdout();
    reader.readNumber(3, value);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Liian vähän rivejä\n");
    EXPECT_EQ(value, 7);
}

TEST_F(Reader, NoPlainFileOpensNothingAndEveryLineIsMissing) {
    std::filesystem::create_directory("A.pal");
    LineReader reader("A.pal");
    EXPECT_FALSE(reader.opened());
    EXPECT_EQ(lineTab.lineCount, 0) << "no table is built";
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.readLine(1));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Liian vähän rivejä\n");
}

TEST_F(Luerivi, RebuildsTheTableForEachCall) {
    writeFile("data01.dat", "1\r\n2\r\n3\r\n");
    EXPECT_EQ(luerivi(3).first, 3);
    writeFile("data01.dat", "9\r\n");
    EXPECT_EQ(luerivi(3), Read(-1, "Liian vähän rivejä\n"));
    EXPECT_EQ(lineTab.lineCount, 2);
}

}  // namespace
