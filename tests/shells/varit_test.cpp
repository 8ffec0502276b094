// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The colour-scheme files: loading into paletti, the defaults for a shell
// without one, and writing them back.
#include <climits>
#include <filesystem>
#include <string>

#include "display/screen.h"
#include "shells/varit.h"
#include "support/game_test.h"

namespace {

using testing_support::GameTest;
using testing_support::readFile;
using testing_support::writeFile;

// The tests put a .pal file in the scratch directory, or leave it out, call lataapaletti with a
// picture name, and check the global paletti and the bytes on disk. The fixture marks the paletti
// entries beforehand, so one that loading leaves alone still shows its mark. SchemeLineTest reuses
// the fixture to send one varying line through the same load. The string here is the exact file
// expected for the five default colours.
constexpr const char* kDefaults = "1\r\n10\r\n20\r\n30\r\n40\r\n";

class ColourSchemeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Must follow the base SetUp, which zeroes paletti. Entry i holds 100 + i, so 105 in entry
        // 5 means nothing wrote there.
        for (int i = 0; i < kPalettiSlots; ++i) paletti[i] = 100 + i;
    }
};

TEST_F(ColourSchemeTest, MissingFileGivesDefaultsAndWritesThem) {
    // The blanks after the name are dropped: the file expected below is PUHELIN.pal, and the
    // unpadded name loads it again.
    lataapaletti("PUHELIN.pcx   ");
    EXPECT_EQ(paletti[kWormColour], 1);
    EXPECT_EQ(paletti[kPanelColour], 10);
    EXPECT_EQ(paletti[kTextColour], 20);
    EXPECT_EQ(paletti[kPassiveColour], 30);
    EXPECT_EQ(paletti[kCursorColour], 40);
    EXPECT_EQ(paletti[kUnusedColour], 105) << "entry 5 belongs to no scheme";
    EXPECT_EQ(readFile("PUHELIN.pal"), kDefaults);

    // The next load finds the file just written.
    for (int i = 0; i < kSchemeColours; ++i) paletti[i] = 0;
    lataapaletti("PUHELIN.pcx");
    EXPECT_EQ(paletti[kCursorColour], 40);
}

TEST_F(ColourSchemeTest, ReadsFiveLinesAndIgnoresTheRest) {
    // -1 and 300 lie outside a byte, so clamping or narrowing on the way in would show.
    writeFile("kuori.pal", "7\r\n-1\r\n300\r\n  4\r\n5\r\n99\r\n98\r\n");
    lataapaletti("kuori.pcx");
    EXPECT_EQ(paletti[kWormColour], 7);
    EXPECT_EQ(paletti[kPanelColour], -1);
    EXPECT_EQ(paletti[kTextColour], 300);
    EXPECT_EQ(paletti[kPassiveColour], 4);
    EXPECT_EQ(paletti[kCursorColour], 5);
    EXPECT_EQ(paletti[kUnusedColour], 105);

    // Values are written back unchanged, and the extra lines are gone.
    tallennapaletti("kuori.pal");
    // The number is written, not the text it came from, so the indented 4 comes back without its
    // blanks.
    EXPECT_EQ(readFile("kuori.pal"), "7\r\n-1\r\n300\r\n4\r\n5\r\n");
}

struct LineCase {
    const char* name;
    const char* line;
    int value;
};

class SchemeLineTest : public ColourSchemeTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SchemeLineTest, LineIsReadAsTheStandardConversionDoes) {
    writeFile("k.pal", std::string("0\r\n") + GetParam().line + "\r\n0\r\n0\r\n0\r\n");
    lataapaletti("k.pcx");
    EXPECT_EQ(paletti[kPanelColour], GetParam().value);
}

// 99999999999 does not fit a 32-bit int: keeping its low 32 bits would give 1215752191, while
// INT_MAX shows the value held at the limit.
INSTANTIATE_TEST_SUITE_P(Lines, SchemeLineTest,
                         ::testing::Values(LineCase{"Digits", "12", 12}, LineCase{"Negative", "-1", -1},
                                           LineCase{"BlanksAndPlus", "  +7", 7},
                                           LineCase{"LettersAfterDigits", "12abc", 12}, LineCase{"Letters", "abc", 0},
                                           LineCase{"Empty", "", 0}, LineCase{"TooLarge", "99999999999", INT_MAX},
                                           LineCase{"TooSmall", "-99999999999", INT_MIN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourSchemeTest, ShortFileKeepsMissingEntriesAndPrintsTheNotice) {
    // Three lines: line 4 is the empty line after the last line end, which
    // reads nothing and so repeats line 3; line 5 is missing.
    writeFile("k.pal", "2\r\n3\r\n4\r\n");
    ::testing::internal::CaptureStdout();
    lataapaletti("k.pcx");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(paletti[kWormColour], 2);
    EXPECT_EQ(paletti[kPanelColour], 3);
    EXPECT_EQ(paletti[kTextColour], 4);
    EXPECT_EQ(paletti[kPassiveColour], 4);
    // 104 is the fixture's mark for entry 4, so the entry did not get its default of 40.
    EXPECT_EQ(paletti[kCursorColour], 104);
    EXPECT_EQ(out, "Liian v\xc3\xa4h\xc3\xa4n rivej\xc3\xa4\n");
    EXPECT_EQ(readFile("k.pal"), "2\r\n3\r\n4\r\n") << "the file is not repaired";
}

TEST_F(ColourSchemeTest, SchemeFileIsFoundWhateverItsLetterCase) {
    writeFile("B.PAL", "5\r\n6\r\n7\r\n8\r\n9\r\n");
    lataapaletti("B.pcx");
    EXPECT_EQ(paletti[kWormColour], 5);
    EXPECT_EQ(paletti[kCursorColour], 9);

    paletti[kWormColour] = 50;
    // Saves under a spelling that differs from the file on disk, so the existing file must be
    // matched without regard to case.
    tallennapaletti("B.pal");
    EXPECT_EQ(readFile("B.PAL"), "50\r\n6\r\n7\r\n8\r\n9\r\n");
    EXPECT_FALSE(std::filesystem::exists("B.pal")) << "no second file beside B.PAL";
}

TEST_F(ColourSchemeTest, NewSchemeFileTakesTheShellNamesCase) {
    // The base name keeps its capitals, but the new extension is lower-case although the picture's
    // is not.
    lataapaletti("FONT3.PCX");
    EXPECT_EQ(readFile("FONT3.pal"), kDefaults);
}

TEST_F(ColourSchemeTest, NameThatIsNoShellWritesNothing) {
    std::filesystem::create_directory("sub");
    // Directory parts, empty or blank names, a missing or different extension, and a base of nine
    // letters where 8.3 names allow eight.
    for (const char* name : {"sub/x.pcx", "../x.pcx", "/tmp/x.pcx", "", "       ", "x", "x.txt", "abcdefghi.pcx"}) {
        SCOPED_TRACE(name);
        for (int i = 0; i < kSchemeColours; ++i) paletti[i] = 0;
        lataapaletti(name);
        EXPECT_EQ(paletti[kWormColour], 1);
        EXPECT_EQ(paletti[kCursorColour], 40);
    }
    EXPECT_TRUE(std::filesystem::is_empty("sub"));
    // Where ../x.pcx would have left its scheme file, one level above the test's directory.
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "x.pal"));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
    EXPECT_EQ(files, 1) << "only the directory sub";
}

TEST_F(ColourSchemeTest, WriteFailureKeepsValuesInMemory) {
    std::filesystem::create_directory("k.pal");  // a directory in the file's place
    lataapaletti("k.pcx");
    // The defaults are in place even though they could not be saved.
    EXPECT_EQ(paletti[kPanelColour], 10);
    EXPECT_TRUE(std::filesystem::is_directory("k.pal"));
}

}  // namespace
