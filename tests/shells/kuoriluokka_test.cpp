// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The shell catalogue, the record of the shell in use, and the loading of the
// shell at start-up with its fallback.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/screen.h"
#include "platform/platform.h"
#include "shells/kuoriluokka.h"
#include "support/game_test.h"

namespace {

using testing_support::GameTest;
using testing_support::readFile;
using testing_support::writeFile;
using testing_support::writePcx;

// Names are compared as full 14-character table fields, so "B.pcx" becomes five characters and
// nine spaces. An empty argument gives the field of a blank entry.
std::string field(const char* name) {
    std::string s(name);
    s.resize(14, ' ');
    return s;
}

// The entries from 1 up to maara, as their 14 characters.
std::vector<std::string> entries(const kuoriluokka& k) {
    // Entry 0 stays blank and maara is one past the last name, so three pictures give maara 4 and
    // the loop visits entries 1 to 3. A new catalogue, with maara 0, gives an empty list.
    std::vector<std::string> names;
    for (int i = 1; i < k.maara; ++i) names.push_back(shellName(k, i));
    return names;
}

using CatalogueTest = GameTest;

// The order ignores letter case: by character codes B.pcx would come before alkukuva.pcx. The stem
// keeps the case it has on disk, while the extension is stored in small letters.
TEST_F(CatalogueTest, ListsTheShellsAndLeavesOutTheFontPicture) {
    writePcx("alkukuva.pcx", 1);
    writePcx("FONT3.PCX", 2);
    writePcx("A.PCX", 3);
    writePcx("B.PCX", 4);
    writeFile("notes.txt", "not a picture");
    kuoriluokka k;
    luekuori(k);
    EXPECT_EQ(entries(k), (std::vector<std::string>{field("A.pcx"), field("alkukuva.pcx"), field("B.pcx")}));
    EXPECT_EQ(k.maara, 4);
    EXPECT_EQ(shellName(k, 0), field(""));
    EXPECT_EQ(shellName(k, 4), field(""));
    // The table is stored character position first.
    EXPECT_EQ(k.kuorinimet[0][3], 'B');
    // Entry 3 is "B.pcx", so position 2 holds the 'p' and position 13, the last of the field, is
    // padding.
    EXPECT_EQ(k.kuorinimet[2][3], 'p');
    EXPECT_EQ(k.kuorinimet[13][3], ' ');
}

// The whole name is matched and not its beginning: fontti.pcx also starts with "font" but stays in
// the list.
TEST_F(CatalogueTest, FontPictureIsLeftOutWhateverItsCase) {
    writePcx("font3.pcx", 2);
    writePcx("Font3.Pcx", 2);
    writePcx("fontti.pcx", 2);
    kuoriluokka k;
    luekuori(k);
    EXPECT_EQ(entries(k), (std::vector<std::string>{field("fontti.pcx")}));
}

// A stem of eight characters is the longest kept. Nine characters, a second dot, a space or a
// leading dot leave a name out, while a hyphen and a digit are accepted.
TEST_F(CatalogueTest, NamesThatDoNotFitTheFieldsAreLeftOut) {
    for (const char* name :
         {"abcdefgh.PCX", "abcdefghi.pcx", "a.b.pcx", "my shell.pcx", "x.pcx.pcx", "phone-1.pcx", ".hidden.pcx"}) {
        writePcx(name, 1);
    }
    // The name would fit the fields, but a directory is no picture and must not be listed.
    std::filesystem::create_directory("dir.pcx");
    kuoriluokka k;
    luekuori(k);
    EXPECT_EQ(entries(k), (std::vector<std::string>{field("abcdefgh.pcx"), field("phone-1.pcx")}));
}

TEST_F(CatalogueTest, HoldsAtMost197Names) {
    for (int i = 0; i < 200; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "s%03d.pcx", i);
        // The files are empty, yet they are listed: the catalogue goes by file names and does not
        // look at the contents.
        writeFile(name, "");
    }
    kuoriluokka k;
    luekuori(k);
    // s000 to s196 take entries 1 to 197, which makes maara 198. The three names left over are
    // dropped, and the entries after the last name stay blank.
    EXPECT_EQ(k.maara, 198);
    EXPECT_EQ(shellName(k, 197), field("s196.pcx"));
    EXPECT_EQ(shellName(k, 198), field(""));
    EXPECT_EQ(shellName(k, 199), field(""));
}

TEST_F(CatalogueTest, NewCatalogueIsBlank) {
    kuoriluokka k;
    // The conversion to a string stops at the terminating zero, so this also checks that one
    // follows the 13 spaces.
    EXPECT_EQ(std::string(k.nykyinen), std::string(13, ' '));
    EXPECT_EQ(std::string(k.valittu), std::string(13, ' '));
    EXPECT_EQ(k.maara, 0);
    for (int i = 0; i < kuoriluokka::kEntries; ++i) ASSERT_EQ(shellName(k, i), field("")) << i;
}

struct RecordCase {
    const char* name;
    const char* bytes;
    const char* nykyinen;  // 13 characters
};

class ShellRecordTest : public GameTest, public ::testing::WithParamInterface<RecordCase> {};

// No picture is written here: luekuori takes the name from the record without needing a file that
// matches it.
TEST_P(ShellRecordTest, FirstLineNamesTheShellInUse) {
    writeFile("kuoret.dat", GetParam().bytes);
    kuoriluokka k;
    luekuori(k);
    EXPECT_EQ(std::string(k.nykyinen), GetParam().nykyinen);
}

// An extension of any kind becomes .pcx, but a bare stem gets none. The result is then padded or
// cut to 13 characters, so the 14 characters of "abcdefghij.pcx" lose their last x.
INSTANTIATE_TEST_SUITE_P(
    Records, ShellRecordTest,
    ::testing::Values(RecordCase{"Padded", "B.pcx        \r\n", "B.pcx        "},
                      RecordCase{"Stem", "B\r\n", "B            "},
                      RecordCase{"CapitalExtension", "B.PCX\r\n", "B.pcx        "},
                      RecordCase{"OtherExtensionAndASecondLine", "B.x\r\nC.pcx\r\n", "B.pcx        "},
                      RecordCase{"LongName", "abcdefghijklmnopq\r\n", "abcdefghijklm"},
                      RecordCase{"LongStemWithExtension", "abcdefghij.pcx\r\n", "abcdefghij.pc"},
                      RecordCase{"Empty", "", "             "}),
    [](const auto& info) { return std::string(info.param.name); });

using RecordFileTest = GameTest;

TEST_F(RecordFileTest, MissingRecordLeavesTheNameBlankWithoutNotice) {
    ::testing::internal::CaptureStdout();
    kuoriluokka k;
    luekuori(k);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(std::string(k.nykyinen), std::string(13, ' '));
}

// The path exists but cannot be read as a record, which must end like a missing one, with a blank
// name.
TEST_F(RecordFileTest, DirectoryInTheRecordsPlaceNamesNoShell) {
    std::filesystem::create_directory("kuoret.dat");
    kuoriluokka k;
    luekuori(k);
    EXPECT_EQ(std::string(k.nykyinen), std::string(13, ' '));
}

TEST_F(RecordFileTest, RecordHoldsTheThirteenCharactersOfTheSelectedName) {
    writeFile("kuoret.dat", "old.pcx\r\nsecond line\r\n");
    kuoriluokka k;
    // Five characters are copied without a terminator, so the spaces and the zero set by the
    // constructor remain behind them.
    std::memcpy(k.valittu, "B.pcx", 5);
    tallennakuoret(k);
    // The file is replaced as a whole: the old second line must not survive the shorter record.
    EXPECT_EQ(readFile("kuoret.dat"), "B.pcx        \r\n");
}

class StartupShellTest : public GameTest {
protected:
    // Pictures with distinct fills, so that kuva tells which one was loaded.
    void SetUp() override {
        GameTest::SetUp();
        // Without regard to case this name sorts before B and zz, so fill 50 marks the fallback in
        // the tests below.
        writePcx("alkukuva.pcx", 50);
        writePcx("B.PCX", 60);
        writePcx("zz.pcx", 70);
    }
};

// The record says B.pcx while the file is B.PCX. The five lines of the scheme fill paletti in
// order, from the worm colour, 3, to the cursor colour, 7.
TEST_F(StartupShellTest, LoadsTheRecordedShellWhateverTheFilesCase) {
    writeFile("kuoret.dat", "B.pcx        \r\n");
    writeFile("B.pal", "3\r\n4\r\n5\r\n6\r\n7\r\n");
    lataakuva();
    EXPECT_EQ(kuva[0], 60);
    EXPECT_EQ(paletti[kWormColour], 3);
    EXPECT_EQ(paletti[kCursorColour], 7);
    // The picture's palette: entry 90 of the test pictures is grey 90 of 255.
    EXPECT_EQ(palette[3 * 90], 22);
    // Palette levels run to 63, so 90 of 255 becomes 22. The platform must have received the same
    // value as the program's own table.
    EXPECT_EQ(headless::palette()[3 * 90], 22);
    // The play-field frame is drawn into the shell picture in the worm colour.
    EXPECT_EQ(kuva[54 * 320 + 78], 3);
    EXPECT_EQ(kuva[143 * 320 + 239], 3);
    // This pixel lies inside the frame and keeps the fill, so only the lines are drawn and not the
    // area within.
    EXPECT_EQ(kuva[100 * 320 + 100], 60);
    EXPECT_GE(headless::framesPresented(), 1);
    EXPECT_EQ(readFile("kuoret.dat"), "B.pcx        \r\n");
}

TEST_F(StartupShellTest, ShellWithoutSchemeGetsTheDefaults) {
    writeFile("kuoret.dat", "zz.pcx       \r\n");
    lataakuva();
    EXPECT_EQ(kuva[0], 70);
    EXPECT_EQ(paletti[kPanelColour], 10);
    // The defaults are also written out as a scheme file next to the picture.
    EXPECT_EQ(readFile("zz.pal"), "1\r\n10\r\n20\r\n30\r\n40\r\n");
}

struct FallbackCase {
    const char* name;
    const char* record;  // kuoret.dat's bytes, or no file
};

class FallbackTest : public StartupShellTest, public ::testing::WithParamInterface<FallbackCase> {};

// A picture exists in the subfolder, so that case fails only because the record may not lead out
// of the current folder.
TEST_P(FallbackTest, RecordThatNamesNoShellFallsBackToTheFirstPicture) {
    const char* record = GetParam().record;
    std::filesystem::create_directory("sub");
    writePcx("sub/x.pcx", 90);
    // A null record means that no file is made, which is a different case from an empty file.
    if (record != nullptr) writeFile("kuoret.dat", record);
    lataakuva();
    EXPECT_EQ(kuva[0], 50);
    EXPECT_TRUE(std::filesystem::exists("alkukuva.pal"));
    // The fallback is not recorded: every start takes it again.
    if (record == nullptr) {
        EXPECT_FALSE(std::filesystem::exists("kuoret.dat"));
    } else {
        EXPECT_EQ(readFile("kuoret.dat"), record);
    }
    EXPECT_FALSE(std::filesystem::exists("sub/x.pal"));
}

// "B" falls back although B.PCX is there, because no extension is added to a bare stem.
INSTANTIATE_TEST_SUITE_P(Records, FallbackTest,
                         ::testing::Values(FallbackCase{"NoRecord", nullptr}, FallbackCase{"EmptyRecord", ""},
                                           FallbackCase{"StemOfNoPicture", "B\r\n"},
                                           FallbackCase{"MissingPicture", "nothere.pcx\r\n"},
                                           FallbackCase{"PictureInASubfolder", "sub/x.pcx\r\n"},
                                           FallbackCase{"PictureAboveTheFolder", "../B.pcx\r\n"},
                                           FallbackCase{"NotAPicture", "kuoret.dat\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

using NoRecordedShellTest = GameTest;

// The catalogue hides the font picture, but the fallback does not: it takes the first picture by
// name, and its scheme file keeps the capitals of the stem.
TEST_F(NoRecordedShellTest, FallbackTakesTheFontPictureWhenItComesFirst) {
    writePcx("FONT3.PCX", 30);
    writePcx("puhelin.pcx", 40);
    lataakuva();
    EXPECT_EQ(kuva[0], 30);
    EXPECT_TRUE(std::filesystem::exists("FONT3.pal"));
}

// The only picture has a name too long to be used, so neither the record nor the fallback can load
// it.
TEST_F(NoRecordedShellTest, WithoutAnyPictureTheScreenIsFilledWithColourOne) {
    writePcx("much-too-long-name.pcx", 30);
    writeFile("kuoret.dat", "much-too-long-name.pcx\r\n");
    // No scheme is read on this path, so the worm colour set here must still be in force when the
    // frame is drawn. It differs from the fill colour 1 to tell the two apart.
    paletti[kWormColour] = 7;
    lataakuva();
    EXPECT_EQ(testing_support::countIndex(dblbuf, 0, 0, 320, 200, 1), 64000);
    const std::uint8_t* shown = headless::palette();
    // Colour 1 occupies bytes 3 to 5 of the palette, one each for red, green and blue.
    EXPECT_EQ(shown[3], 60);
    EXPECT_EQ(shown[4], 60);
    EXPECT_EQ(shown[5], 63);
    EXPECT_EQ(kuva[54 * 320 + 100], 7) << "the play-field frame in the worm colour";
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
    // The two are the picture and the record written above.
    EXPECT_EQ(files, 2) << "no scheme file is made";
}

}  // namespace
