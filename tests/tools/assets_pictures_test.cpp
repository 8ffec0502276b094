// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The pictures dodiruda-assets writes, as the game and other programs read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets_support.h"
#include "display/pcx.h"
#include "files/files.h"
#include "platform/platform.h"
#include "support/game_test.h"
#include "support/names.h"
#include "titles/titles.h"

namespace {

using assets_test::contrast;
using assets_test::distance;
using assets_test::kPictures;
using assets_test::kShells;

using namespace testing_support::colour;

// Has the game's pictures written anew before each test, then reads them by name through the
// game's own loaders.
class GamePictures : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_support::writeGameAssets();
    }

    // One byte a pixel, row by row, and three palette bytes a colour. Pixel (79, 55) is at 55 *
    // 320 + 79 = 17679. The pointer from colour() points into this object, so the Picture must
    // outlive it.
    struct Picture {
        std::array<std::uint8_t, 64000> pixels{};
        std::array<std::uint8_t, 768> palette{};
        int at(int x, int y) const { return pixels[y * 320 + x]; }
        const std::uint8_t* colour(int index) const { return &palette[index * 3]; }
    };

    static Picture load(const std::string& name) {
        Picture p;
        loadpcx(name.c_str(), p.pixels.data());
        loadpal(name.c_str(), p.palette.data());
        return p;
    }
};

TEST_F(GamePictures, EveryPictureIsA256ColourPcxThatTheGameReadsAsWritten) {
    for (const std::string& name : kPictures) {
        SCOPED_TRACE(name);
        const assets_test::Pcx pcx = assets_test::readPcx(testing_support::readFile(name));
        // Stops the test at a malformed file, since the comparisons below rely on what readPcx
        // decoded.
        ASSERT_EQ(pcx.problems, std::vector<std::string>{});
        const Picture game = load(name);
        EXPECT_TRUE(std::equal(game.pixels.begin(), game.pixels.end(), pcx.pixels.begin()));
        // The file holds 8-bit components and the game 6-bit ones, rounded down: 255 becomes 63.
        for (int i = 0; i < 768; ++i) ASSERT_EQ(game.palette[i], pcx.palette[i] / 4) << "component " << i;
    }
}

TEST_F(GamePictures, EachShellsDisplayIsOneFlatFieldInsideTheFrame) {
    for (const std::string& name : kShells) {
        SCOPED_TRACE(name);
        const Picture p = load(name);
        // The display's top left pixel sets the colour the whole field must have; the index may
        // differ from shell to shell.
        const int field = p.at(79, 55);
        EXPECT_NE(field, kWorm);
        // Counted and checked once, so a wrong field gives one failure, not up to 160 x 88 of
        // them.
        int off = 0;
        for (int y = 55; y <= 142; ++y) {
            for (int x = 79; x <= 238; ++x) off += p.at(x, y) != field;
        }
        EXPECT_EQ(off, 0) << "pixels of the field in another colour";
        // The frame the game draws lies on the display's edge: the display
        // ends there.
        for (int x = 77; x <= 240; ++x) {
            EXPECT_NE(p.at(x, 53), field) << x;
            EXPECT_NE(p.at(x, 144), field) << x;
        }
        for (int y = 53; y <= 144; ++y) {
            EXPECT_NE(p.at(77, y), field) << y;
            EXPECT_NE(p.at(240, y), field) << y;
        }
        EXPECT_GE(contrast(p.colour(kWorm), p.colour(field)), 4.5) << "the worm on the display";
        EXPECT_GE(distance(p.colour(kPanel), p.colour(field)), 30) << "a panel over the display";
    }
}

TEST_F(GamePictures, TheDefaultSchemeReadsWellOnEveryPictureTheGameListsAsAShell) {
    // A copy, because the title picture is added to the list and kShells is const.
    std::vector<std::string> listed = kShells;
    listed.push_back("alkukuva.pcx");
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        const Picture p = load(name);
        const auto* panel = p.colour(kPanel);
        const auto* cursor = p.colour(kCursor);
        EXPECT_GE(contrast(p.colour(kText), panel), 4.5) << "text on a panel";
        EXPECT_GE(contrast(p.colour(kText), cursor), 4.5) << "text on the cursor bar";
        // The notice about the score file is written in the worm colour.
        EXPECT_GE(contrast(p.colour(kWorm), panel), 3.0) << "worm colour on a panel";
        EXPECT_GE(contrast(p.colour(kPassive), panel), 2.0) << "passive text on a panel";
        EXPECT_GE(contrast(p.colour(kPassive), cursor), 2.0) << "passive text on the cursor bar";
        // Passive text has a floor of its own above, but must also stay below normal text, or the
        // two could not be told apart by brightness.
        EXPECT_LT(contrast(p.colour(kPassive), panel), contrast(p.colour(kText), panel)) << "passive is dimmer";
        EXPECT_GE(contrast(p.colour(kText), p.colour(kPassive)), 2.0) << "passive apart from text";
        EXPECT_GE(distance(cursor, panel), 40) << "the cursor bar on a panel";
    }
}

TEST_F(GamePictures, TheEnglishTitleDiffersOnlyInItsHintAndIsNoShell) {
    const Picture finnish = load("alkukuva.pcx");
    const Picture english = load(kEnglishTitlePicture);
    // With equal palettes, comparing indices below is the same as comparing colours.
    EXPECT_EQ(english.palette, finnish.palette);
    int aboveTheHint = 0, inTheHint = 0;
    for (int y = 0; y < 200; ++y) {
        // Rows 0 to 179 must be identical; the hint has the 20 rows from 180 down.
        for (int x = 0; x < 320; ++x) (y < 180 ? aboveTheHint : inTheHint) += english.at(x, y) != finnish.at(x, y);
    }
    EXPECT_EQ(aboveTheHint, 0);
    EXPECT_GT(inTheHint, 0) << "the hint is the Finnish one";
    // The picture must stay out of the list of PCX files, under any spelling sameNames takes as
    // equal.
    for (const std::string& name : platform::pcxFiles()) EXPECT_FALSE(sameNames(name, kEnglishTitlePicture)) << name;
}

// No flower of the grass touches a letter of the hint, where it would read
// as a dot of an "i" or an "ä".
TEST_F(GamePictures, TheTitlesFlowersKeepClearOfItsHint) {
    constexpr int kShadow = 6;       // the hint's shadow, its own index
    constexpr int kFlowerHeart = 9;  // a flower's heart; its petals reach one pixel round it
    for (const std::string& name : {std::string("alkukuva.pcx"), std::string(kEnglishTitlePicture)}) {
        SCOPED_TRACE(name);
        const Picture title = load(name);
        // An empty box, inside out, so the first shadow pixel sets all four sides. If none is
        // found, right stays below left and the assertion after the loops stops the test.
        int left = 320, top = 200, right = -1, bottom = -1;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                if (title.at(x, y) != kShadow) continue;
                // The box reaches one pixel further left and up than the shadow, but not further
                // right or down.
                left = std::min(left, x - 1);
                top = std::min(top, y - 1);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, left) << "the hint's shadow";
        // Petals reach one pixel from the heart, so a heart two pixels off would still put a petal
        // against the box. With bottom at 190, hearts are refused down to row 192; one on row 193
        // has petals to 192 and leaves row 191 clear. The limits keep at() inside the picture.
        for (int y = std::max(0, top - 2); y <= std::min(199, bottom + 2); ++y) {
            for (int x = std::max(0, left - 2); x <= std::min(319, right + 2); ++x) {
                EXPECT_NE(title.at(x, y), kFlowerHeart) << "a flower at " << x << ", " << y;
            }
        }
    }
}

TEST_F(GamePictures, TheSchemesIndicesAreLeftToTheInterface) {
    std::vector<std::string> listed = kShells;
    listed.push_back("alkukuva.pcx");
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        const Picture p = load(name);
        const bool shell = name != "alkukuva.pcx";
        int misused = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const int i = p.at(x, y);
                // The frame is the one-pixel ring round the display. Its corners belong to the two
                // rows, so the columns are taken only between them.
                const bool onFrame = (y == 54 || y == 143) ? x >= 78 && x <= 239
                                                           : (x == 78 || x == 239) && y > 54 && y < 143;
                // These four indices may not appear anywhere, in a shell or in the title.
                if (i == kPanel || i == kText || i == kPassive || i == kCursor) ++misused;
                // The worm's index is allowed on a shell's frame only: (78, 54) passes in a shell
                // but counts as misused in the title, and (78, 53) counts in both.
                if (i == kWorm && !(shell && onFrame)) ++misused;
            }
        }
        EXPECT_EQ(misused, 0);
    }
}

}  // namespace
