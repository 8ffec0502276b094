// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// dodiruda-assets fills a game folder and never replaces a player's file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets_support.h"
#include "support/game_test.h"

namespace {

using assets_test::kPictures;
using assets_test::runAssets;
using testing_support::readFile;
using testing_support::writeFile;

namespace fs = std::filesystem;

// Runs the asset tool on folders in various states and checks its exit status, its output and the
// files it leaves. The tests use relative names inside their own folder, so "." is the game folder
// being filled. Status 0 means success, 2 a command line the tool does not accept, and 1 work it
// could not do. namesIn() reads the names as they are stored, in sorted order, for tests where
// letter case or stray files matter.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

class AssetFolder : public testing_support::GameTest {};

TEST_F(AssetFolder, WritesThePicturesTheTemplateAndTheShellRecord) {
    const auto run = runAssets(".");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const std::string& name : kPictures) {
        EXPECT_TRUE(fs::is_regular_file(name)) << name;
    }
    EXPECT_TRUE(fs::is_regular_file("kuoripohja.png"));
    // The name filled up with spaces to 13 characters, then CR LF.
    EXPECT_EQ(readFile("kuoret.dat"), "harmaa.pcx   \r\n");
}

TEST_F(AssetFolder, KeepsEveryFileThatIsThereByteForByte) {
    // None of the picture names holds a real picture, so the tool must decide by the name alone
    // and not by whether the contents can be used.
    const std::vector<std::pair<std::string, std::string>> players = {
        {"kuoret.dat", "lelu.pcx     \r\n"},
        {"FONT3.PCX", "a font of my own"},
        {"harmaa.pcx", "my own drawing"},
        {"kuoripohja.png", "notes"},
    };
    for (const auto& [name, bytes] : players) writeFile(name, bytes);

    const auto run = runAssets(".");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const auto& [name, bytes] : players) {
        EXPECT_EQ(readFile(name), bytes) << name;
        // A kept file is passed over without a word.
        EXPECT_EQ(run.output.find(name), std::string::npos) << run.output;
    }
    // The pictures that were missing are still written, so a partly filled folder gets completed.
    for (const char* name : {"alkukuva.pcx", "yosini.pcx", "lelu.pcx", "ohut.pcx"}) {
        EXPECT_TRUE(fs::is_regular_file(name)) << name;
    }
}

TEST_F(AssetFolder, AFileInAnotherLetterCaseIsThePlayersToo) {
    // The game finds its files whatever their case, so these are the same
    // files as the tool's harmaa.pcx, FONT3.PCX and kuoret.dat.
    writeFile("HARMAA.PCX", "mine");
    writeFile("font3.pcx", "mine too");
    writeFile("KUORET.DAT", "ohut.pcx     \r\n");

    ASSERT_EQ(runAssets(".").status, 0);
    // The listing is used because fs::exists("harmaa.pcx") would also find HARMAA.PCX on a file
    // system that ignores case.
    const std::set<std::string> names = namesIn(dir);
    EXPECT_EQ(names.count("harmaa.pcx"), 0u);
    EXPECT_EQ(names.count("FONT3.PCX"), 0u);
    EXPECT_EQ(names.count("kuoret.dat"), 0u);
    EXPECT_EQ(readFile("HARMAA.PCX"), "mine");
    EXPECT_EQ(readFile("font3.pcx"), "mine too");
}

TEST_F(AssetFolder, ForceRewritesThePicturesButNeverTheShellRecord) {
    // A second, untouched set to compare with, which spares the test fixed bytes but needs the
    // tool to write the same bytes on every run.
    ASSERT_EQ(runAssets("fresh").status, 0);
    writeFile("harmaa.pcx", "broken");
    // An empty file counts as present too, so it takes --force to replace it.
    writeFile("alkukuva.pcx", "");
    writeFile("kuoret.dat", "ohut.pcx     \r\n");

    const auto run = runAssets("--force .");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readFile("harmaa.pcx"), readFile("fresh/harmaa.pcx"));
    EXPECT_EQ(readFile("alkukuva.pcx"), readFile("fresh/alkukuva.pcx"));
    EXPECT_EQ(readFile("kuoret.dat"), "ohut.pcx     \r\n");
}

TEST_F(AssetFolder, ASecondRunWritesNothing) {
    ASSERT_EQ(runAssets(".").status, 0);
    std::vector<std::string> before;
    const std::set<std::string> names = namesIn(dir);
    // The set is sorted, so before[i] belongs to the i-th name, and the last loop can walk both
    // together.
    for (const std::string& name : names) before.push_back(readFile(name));

    const auto again = runAssets(".");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.output, "");
    EXPECT_EQ(namesIn(dir), names);
    std::size_t i = 0;
    for (const std::string& name : names) EXPECT_EQ(readFile(name), before[i++]) << name;
}

TEST_F(AssetFolder, MakesAFolderThatIsMissing) {
    // Neither "new" nor "new/game" exists yet, so both levels have to be made.
    ASSERT_EQ(runAssets("new/game").status, 0);
    EXPECT_EQ(readFile("new/game/kuoret.dat"), "harmaa.pcx   \r\n");
    EXPECT_TRUE(fs::is_regular_file("new/game/FONT3.PCX"));
}

TEST_F(AssetFolder, RefusesWhatItCannotDo) {
    writeFile("plain", "a file, not a folder");
    // The first four are mistakes in the arguments: no folder, two folders, an unknown option, and
    // --template without a name. The last is well formed but names a plain file.
    const struct {
        const char* arguments;
        int status;
    } cases[] = {
        {"", 2}, {"one two", 2}, {"--quick .", 2}, {"--template", 2}, {"plain", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(runAssets(c.arguments).status, c.status);
        EXPECT_FALSE(fs::exists("kuoret.dat"));
    }
    EXPECT_EQ(readFile("plain"), "a file, not a folder");
}

TEST_F(AssetFolder, NamesTheCauseOfAFailure) {
    writeFile("plain", "a file, not a folder");
    // The path leads through a plain file, so the system refuses it; the message must give the
    // path together with the system's reason.
    const auto run = runAssets("plain/game");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("plain/game: Not a directory"), std::string::npos) << run.output;
}

TEST_F(AssetFolder, HelpAndVersionGoToStandardOutputAndWriteNothing) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        // Standard output and standard error go to separate files, so that each can be checked
        // alone. The "." would have the folder filled if the option did not take precedence.
        const std::string command = std::string(DODIRUDA_ASSETS) + " " + option + " . >out 2>err";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_NE(readFile("out").find("dodiruda-assets"), std::string::npos) << readFile("out");
        EXPECT_EQ(readFile("err"), "");
        EXPECT_FALSE(fs::exists("kuoret.dat"));
    }
}

TEST_F(AssetFolder, TheTemplateIsA320By200Png) {
    ASSERT_EQ(runAssets("--template shell.png").status, 0);
    const std::string png = readFile("shell.png");
    // The checks below read up to byte 23.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // Width and height are stored high byte first: 0x0140 is 320 and 0xC8 is 200. The length 8 is
    // given because the text starts with a zero byte, where a plain C string would end.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x01\x40\0\0\0\xC8", 8));
    EXPECT_FALSE(fs::exists("kuoret.dat"));
}

TEST_F(AssetFolder, TheTemplateReplacesAFileOnlyWhenForced) {
    writeFile("shell.png", "my drawing");
    // Unlike a file kept while filling a folder, a template that is already there is an error, as
    // it is the only thing asked for.
    EXPECT_EQ(runAssets("--template shell.png").status, 1);
    EXPECT_EQ(readFile("shell.png"), "my drawing");

    EXPECT_EQ(runAssets("--force --template shell.png").status, 0);
    EXPECT_EQ(readFile("shell.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
