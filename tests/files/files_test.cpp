// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The file layer's reads: which names count as a plain file, the case-blind
// lookup, and the reading of a number.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "files/files.h"
#include "support/game_test.h"

namespace {

using testing_support::GameTest;
using testing_support::writeFile;

// `make` puts something, or nothing, at kiru.dat; `found` is the one answer that all three
// functions under test must give for it. The lambdas in the table capture nothing, so they convert
// to a plain function pointer.
struct FindCase {
    const char* name;
    void (*make)();
    bool found;
};

const FindCase kFindCases[] = {
    {"plain_file", [] { writeFile("kiru.dat", "1\r\n"); }, true},
    {"empty_file", [] { writeFile("kiru.dat", ""); }, true},
    {"missing", [] {}, false},
    {"directory", [] { std::filesystem::create_directory("kiru.dat"); }, false},
    // Opening it would wait for a writer for ever.
    {"fifo", [] { ASSERT_EQ(::mkfifo("kiru.dat", 0644), 0); }, false},
    {"link_to_a_file",
     [] {
         writeFile("muualla.dat", "1\r\n");
         std::filesystem::create_symlink("muualla.dat", "kiru.dat");
     },
     true},
    {"link_to_nothing", [] { std::filesystem::create_symlink("puuttuu.dat", "kiru.dat"); }, false},
    {"link_to_a_directory",
     [] {
         std::filesystem::create_directory("hakemisto");
         std::filesystem::create_directory_symlink("hakemisto", "kiru.dat");
     },
     false},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FileToRead : public GameTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FileToRead, IsFoundOnlyWhenItIsAPlainFileThatOpens) {
    // A failed ASSERT inside `make` returns from the lambda only, so the checks below still run.
    GetParam().make();
    EXPECT_EQ(isPlainFile("kiru.dat"), GetParam().found);
    EXPECT_EQ(opensForReading("kiru.dat"), GetParam().found);
    EXPECT_EQ(openPlainFile("kiru.dat") != nullptr, GetParam().found);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, FileToRead, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

using CaseBlind = GameTest;

TEST_F(CaseBlind, FindsTheFileWhateverItsLetterCase) {
    writeFile("font3.pcx", "x");
    EXPECT_EQ(findFile("FONT3.PCX"), "font3.pcx");
    EXPECT_EQ(findFile("Font3.Pcx"), "font3.pcx");
    EXPECT_EQ(findFile("font3.pcx"), "font3.pcx");
}

// Needs a file system that tells letter case apart. No file is named exactly kuva.pcx, so all
// three match; the expected KUVA.pcx is the first in byte order, as 'K' comes before 'k' and 'U'
// before 'u'.
TEST_F(CaseBlind, TheExactNameWinsAndOtherwiseTheSameOneEveryTime) {
    writeFile("Kuva.pcx", "x");
    writeFile("KUVA.pcx", "x");
    writeFile("kuva.PCX", "x");
    EXPECT_EQ(findFile("kuva.PCX"), "kuva.PCX");
    EXPECT_EQ(findFile("kuva.pcx"), "KUVA.pcx");
}

// The directory's name comes first in byte order, yet font3.PCX is expected once it exists: a
// match that is no plain file must not end the search.
TEST_F(CaseBlind, OnlyPlainFilesAreFound) {
    std::filesystem::create_directory("FONT3.PCX");
    ASSERT_EQ(::mkfifo("Font3.pcx", 0644), 0);
    EXPECT_EQ(findFile("font3.pcx"), std::nullopt);
    writeFile("font3.PCX", "x");
    EXPECT_EQ(findFile("font3.pcx"), "font3.PCX");
}

TEST_F(CaseBlind, ANameOfAnotherLengthOrLetterIsNoMatch) {
    writeFile("kuva.pcx", "x");
    EXPECT_EQ(findFile("kuva.pc"), std::nullopt);
    EXPECT_EQ(findFile("kuvb.pcx"), std::nullopt);
    EXPECT_EQ(findFile(""), std::nullopt);
    // Only ASCII letters are folded: code page 437's letters are not.
    EXPECT_FALSE(sameNames("\x84", "\x8E"));
    EXPECT_TRUE(sameNames("AbC", "aBc"));
}

struct NumberCase {
    const char* text;
    std::int32_t value;
};

// 2147483648 fits a 64-bit long, so it tests the narrowing to int; the 23-digit numbers overflow
// even that long.
const NumberCase kNumbers[] = {
    {"12\n", 12},
    {"-7", -7},
    {"  42abc", 42},
    {"+5", 5},
    {"abc", 0},
    {"", 0},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"2147483648", INT_MAX},
    {"-99999999999999999999999", INT_MIN},
    {"99999999999999999999999", INT_MAX},
};

TEST(TextToInt, ReadsAsTheStandardConversionHeldWithinAnInt) {
    for (const NumberCase& c : kNumbers) EXPECT_EQ(textToInt(c.text), c.value) << c.text;
}

}  // namespace
