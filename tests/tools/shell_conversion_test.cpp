// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The way docs/shells.md tells players to turn a drawing into a shell, and
// other programs reading the pictures, where those programs are installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "assets_support.h"
#include "display/pcx.h"
#include "support/game_test.h"

namespace {

using assets_test::haveProgram;

class OtherPrograms : public testing_support::GameTest {};

TEST_F(OtherPrograms, TheReadmesCommandTurnsThePngTemplateIntoAShellTheGameReads) {
    if (!haveProgram("pngtopnm") || !haveProgram("pnmquant") || !haveProgram("ppmtopcx")) {
        GTEST_SKIP() << "netpbm is not installed";
    }
    ASSERT_EQ(assets_test::runAssets("--template my.png").status, 0);
    ASSERT_EQ(std::system("(pngtopnm my.png | pnmquant 256 | ppmtopcx -8bit > my.pcx) 2> /dev/null"), 0);

    const assets_test::Pcx pcx = assets_test::readPcx(testing_support::readFile("my.pcx"));
    ASSERT_EQ(pcx.problems, std::vector<std::string>{});
    std::array<std::uint8_t, 64000> pixels{};
    loadpcx("my.pcx", pixels.data());
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), pcx.pixels.begin()));
    // Every colour of the drawing keeps an index of its own.
    std::set<int> used(pixels.begin(), pixels.end());
    EXPECT_GE(used.size(), 10u);
}

TEST_F(OtherPrograms, ImageMagickReadsEveryPicture) {
    if (!haveProgram("identify")) GTEST_SKIP() << "ImageMagick is not installed";
    testing_support::writeGameAssets();
    for (const std::string& name : assets_test::kPictures) {
        SCOPED_TRACE(name);
        const std::string command = "identify -format '%w %h %k' " + name + " > size.txt 2> /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string seen = testing_support::readFile("size.txt");
        EXPECT_EQ(seen.substr(0, 8), "320 200 ");
        EXPECT_GT(std::stoi(seen.substr(8)), 1);
    }
}

}  // namespace
