// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Boxes clipped pixel by pixel, the background copy, the play-field frame,
// the palette operations and the fade.
#include <cstring>
#include <vector>

#include "display/screen.h"
#include "platform/headless/backend.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;

// Marks pixels that no operation has written. A box in this colour could not be told from an
// untouched buffer.
constexpr std::uint8_t kUntouched = 0xAA;

// Every pixel of the buffer whose value differs from kUntouched must lie in
// the rectangle and hold the colour, and every pixel of the rectangle must.
void expectOnlyRectangle(const std::uint8_t* buffer, int x, int y, int w, int h, std::uint8_t colour) {
    int wrong = 0;
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int column = 0; column < kScreenWidth; ++column) {
            const bool inside = column >= x && column < x + w && row >= y && row < y + h;
            const std::uint8_t expected = inside ? colour : kUntouched;
            // All wrong pixels are counted and the first five reported. The values are printed as
            // int because a stream would show a std::uint8_t as a character.
            if (buffer[row * kScreenWidth + column] != expected && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << column << "," << row << " holds "
                              << int(buffer[row * kScreenWidth + column]) << ", expected " << int(expected);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

class Boxes : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Both buffers get the marker, so a test can check the one drawn to and also that the
        // other did not change.
        std::memset(dblbuf, kUntouched, sizeof dblbuf);
        std::memset(kuva, kUntouched, sizeof kuva);
    }
};

// Holds the box as it is passed and the part of it that must appear. The stored value is separate
// from the colour, since a pixel keeps only the low 8 bits: 0x1234 becomes 0x34.
struct BoxCase {
    const char* name;
    int x, y, w, h, colour;
    // The visible part, or w 0 when nothing may change.
    int vx, vy, vw, vh;
    std::uint8_t stored;
};

// The visible part is the box cut to columns 0-319 and rows 0-199. The menu panel covers columns
// -90 to 9, so 10 of its 100 show; the box at y -30 with 35 rows keeps 5. The "wholly" cases end
// or start exactly at an edge, where a limit wrong by one would draw a row or column. Negative
// sizes draw nothing and are not mirrored.
const BoxCase kBoxCases[] = {
    {"menu_panel_sliding_in", -90, 83, 100, 113, 7, 0, 83, 10, 113, 7},
    {"inside", 4, 4, 70, 35, 12, 4, 4, 70, 35, 12},
    {"whole_screen", 0, 0, 320, 200, 1, 0, 0, 320, 200, 1},
    {"past_the_right_edge", 300, 10, 50, 3, 9, 300, 10, 20, 3, 9},
    {"past_the_bottom", 10, 190, 5, 40, 9, 10, 190, 5, 10, 9},
    {"above_the_top", 20, -30, 8, 35, 9, 20, 0, 8, 5, 9},
    {"over_every_edge", -5, -5, 400, 300, 3, 0, 0, 320, 200, 3},
    {"last_pixel", 319, 199, 1, 1, 4, 319, 199, 1, 1, 4},
    {"colour_256_stores_0", 10, 10, 2, 2, 256, 10, 10, 2, 2, 0},
    {"colour_low_8_bits", 10, 10, 2, 2, 0x1234, 10, 10, 2, 2, 0x34},
    {"negative_colour", 10, 10, 2, 2, -1, 10, 10, 2, 2, 0xFF},
    {"wholly_left", -100, 10, 100, 10, 9, 0, 0, 0, 0, 0},
    {"wholly_right", 320, 10, 5, 10, 9, 0, 0, 0, 0, 0},
    {"wholly_below", 10, 200, 5, 10, 9, 0, 0, 0, 0, 0},
    {"wholly_above", 10, -10, 5, 10, 9, 0, 0, 0, 0, 0},
    {"width_0", 10, 10, 0, 10, 9, 0, 0, 0, 0, 0},
    {"height_0", 10, 10, 10, 0, 9, 0, 0, 0, 0, 0},
    {"negative_width", 50, 10, -10, 10, 9, 0, 0, 0, 0, 0},
    {"negative_height", 10, 50, 10, -10, 9, 0, 0, 0, 0, 0},
};

class BoxClipping : public Boxes, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxClipping, LaatikkoFillsOnlyTheVisiblePartOfDblbuf) {
    const BoxCase& c = GetParam();
    laatikko(c.x, c.y, c.w, c.h, c.colour);
    expectOnlyRectangle(dblbuf, c.vx, c.vy, c.vw, c.vh, c.stored);
    // A rectangle of width 0 contains no pixel, so this demands that kuva is still all marker; the
    // colour passed plays no part.
    expectOnlyRectangle(kuva, 0, 0, 0, 0, 0);
}

TEST_P(BoxClipping, Laatikko2FillsOnlyTheVisiblePartOfKuva) {
    const BoxCase& c = GetParam();
    laatikko2(c.x, c.y, c.w, c.h, c.colour);
    expectOnlyRectangle(kuva, c.vx, c.vy, c.vw, c.vh, c.stored);
    expectOnlyRectangle(dblbuf, 0, 0, 0, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxClipping, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A rectangle of kuva with a different value in every pixel, so that a copy
// from the wrong place shows.
void fillKuvaWithPattern() {
    // The values repeat every 251 pixels, and 320 is no multiple of that: the pixel one row down
    // is 69 steps further on. A copy shifted by a row or a column therefore shows.
    for (int i = 0; i < kScreenBytes; ++i) kuva[i] = static_cast<std::uint8_t>((i % 251) + 1);
}

TEST_F(Boxes, PiirrakuvaRestoresTheRectangleFromKuva) {
    fillKuvaWithPattern();
    // The arguments are the target's x and y, the source's x and y, then the size. The columns end
    // at 79 + 160 - 1 = 238 and the rows at 54 + 88 - 1 = 141.
    piirrakuva(79, 54, 79, 54, 160, 88);
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int column = 0; column < kScreenWidth; ++column) {
            const int i = row * kScreenWidth + column;
            const bool inside = column >= 79 && column < 239 && row >= 54 && row < 142;
            ASSERT_EQ(dblbuf[i], inside ? kuva[i] : kUntouched) << column << "," << row;
        }
    }
}

TEST_F(Boxes, PiirrakuvaCopiesTheWholePicture) {
    fillKuvaWithPattern();
    piirrakuva(0, 0, 0, 0, 320, 200);
    EXPECT_EQ(std::memcmp(dblbuf, kuva, kScreenBytes), 0);
}

TEST_F(Boxes, PiirrakuvaTakesTheSourceAtSxSy) {
    fillKuvaWithPattern();
    // Source and target differ in both directions, which the two tests above cannot check, as they
    // copy each area onto its own place.
    piirrakuva(10, 20, 100, 50, 3, 2);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(dblbuf[(20 + row) * kScreenWidth + 10 + column], kuva[(50 + row) * kScreenWidth + 100 + column]);
        }
    }
    // Column 13 is the first one right of the 3 columns copied, and row 22 the first one below the
    // 2 rows.
    EXPECT_EQ(dblbuf[20 * kScreenWidth + 13], kUntouched);
    EXPECT_EQ(dblbuf[22 * kScreenWidth + 10], kUntouched);
}

TEST_F(Boxes, PiirrakuvaWithWidthOrHeight0ChangesNothing) {
    fillKuvaWithPattern();
    // One size is 0 and the other full, so a loop that checks only one of them would still copy
    // something.
    piirrakuva(0, 0, 0, 0, 0, 200);
    piirrakuva(0, 0, 0, 0, 320, 0);
    expectOnlyRectangle(dblbuf, 0, 0, 0, 0, 0);
}

TEST_F(Boxes, PelialueenViivatOutlinesTheFieldInKuva) {
    paletti[kWormColour] = 0x107;  // only the low 8 bits are stored
    pelialueenViivat();
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int column = 0; column < kScreenWidth; ++column) {
            const bool inRectangle = column >= 78 && column <= 239 && row >= 54 && row <= 143;
            const bool onEdge = column == 78 || column == 239 || row == 54 || row == 143;
            // The four edge tests alone would match whole lines across the screen; inRectangle
            // cuts them to the outline, 162 columns by 90 rows. The colour 0x107 is stored as 7.
            const std::uint8_t expected = inRectangle && onEdge ? 7 : kUntouched;
            ASSERT_EQ(kuva[row * kScreenWidth + column], expected) << column << "," << row;
        }
    }
    expectOnlyRectangle(dblbuf, 0, 0, 0, 0, 0);
}

TEST_F(Boxes, DrawingDoesNotPresent) {
    laatikko(0, 0, 320, 200, 9);
    piirrakuva(0, 0, 0, 0, 320, 200);
    // Both calls changed dblbuf, yet the frame count stays at 0 until presentFrame hands the
    // buffer over.
    EXPECT_EQ(headless::framesPresented(), 0);
    presentFrame();
    EXPECT_EQ(headless::framesPresented(), 1);
    EXPECT_EQ(std::memcmp(headless::presentedFrame(), dblbuf, kScreenBytes), 0);
}

using Palette = GameTest;

// Copies the backend's 256 entries of three components, so the result does not change with later
// palette calls.
std::vector<std::uint8_t> machinePalette() { return {headless::palette(), headless::palette() + 768}; }

TEST_F(Palette, SetcolorChangesOneEntryByTheLow8BitsOfItsIndex) {
    const RGB colour{63, 1, 32};
    setcolor(257, &colour);
    const std::vector<std::uint8_t> shown = machinePalette();
    for (int i = 0; i < 768; ++i) {
        // 257 modulo 256 is entry 1, whose components lie at 3, 4 and 5. The others are expected
        // to be 0 still.
        const std::uint8_t expected = i == 3 ? 63 : i == 4 ? 1 : i == 5 ? 32 : 0;
        EXPECT_EQ(shown[i], expected) << "component " << i;
    }
}

TEST_F(Palette, SetpalLoadsAll256EntriesAtOnce) {
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    setpal(palette);
    EXPECT_EQ(machinePalette(), std::vector<std::uint8_t>(palette, palette + 768));
    // Loading the palette takes no time: the clock has not moved, so setpal did not wait for a
    // retrace.
    EXPECT_EQ(headless::tick(), 0);
}

// The fade's state at each retrace: what the display showed and the tick.
class Fade : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Components run from 0 to 63, so one at the maximum, such as component 63, needs all 63
        // steps of the fade to reach 0.
        for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
        setpal(palette);
        // Called at every wait of the program. At a retrace it notes what the display shows in
        // component 63; other kinds of wait are only counted, so that a test can demand that there
        // were none.
        atEveryWait = [this](headless::Wait wait) {
            if (wait == headless::Wait::Retrace) seenAtRetrace.push_back(headless::palette()[63]);
            else ++otherWaits;
        };
    }

    std::vector<int> seenAtRetrace;
    int otherWaits = 0;
};

TEST_F(Fade, EndsBlackAfter63RetracesAndLeavesTheCallersPalette) {
    std::vector<std::uint8_t> before(palette, palette + 768);
    fadetoblack(palette);
    EXPECT_EQ(machinePalette(), std::vector<std::uint8_t>(768, 0));
    // The fade has to lower a copy: the caller's array must come back unchanged while the
    // machine's palette is black.
    EXPECT_EQ(std::vector<std::uint8_t>(palette, palette + 768), before);
    // Retrace 63 comes at 63/70 s, the 90th tick.
    EXPECT_EQ(headless::tick(), 90);
    EXPECT_EQ(otherWaits, 0);
}

TEST_F(Fade, LowersEveryComponentByOneAtEachRetrace) {
    fadetoblack(palette);
    // Component 63 starts at 63; each step loads the copy lowered once more
    // just after its retrace, so the display at a retrace still shows the
    // previous step.
    ASSERT_FALSE(seenAtRetrace.empty());
    EXPECT_EQ(seenAtRetrace.front(), 63);
    // One above the first value expected, so the loop treats 63 as the first step down.
    int previous = 64;
    int step = 0;
    for (int seen : seenAtRetrace) {
        // A retrace that takes two ticks is seen twice with the same value.
        if (seen == previous) continue;
        EXPECT_EQ(seen, previous - 1);
        previous = seen;
        ++step;
    }
    EXPECT_EQ(step, 63);
    // The zero is loaded after the last retrace, so the last value seen at one is 1. The values 63
    // down to 1 make up the 63 steps.
    EXPECT_EQ(previous, 1);
}

TEST_F(Fade, ComponentsThatReachZeroStayThere) {
    palette[0] = 0;
    // A component at 1 reaches 0 in the first step and one at 0 is there from the start. Lowered
    // further without a check, a byte would wrap to 255 and flash bright.
    palette[1] = 1;
    palette[2] = 62;
    // SetUp has loaded the earlier values already, so the changed palette is loaded again before
    // the fade.
    setpal(palette);
    std::vector<int> middle;
    // The hook refers to the local middle, which has to outlive the fade. It runs at waits for a
    // tick and keeps the values shown at tick 2.
    atTickWait = [&] {
        if (headless::tick() == 2) middle = {headless::palette()[0], headless::palette()[1], headless::palette()[2]};
    };
    fadetoblack(palette);
    // As tick 3 comes, the step loaded at tick 2 shows: 1 went to 0, 0
    // stayed 0, 62 went to 61.
    EXPECT_EQ(middle, (std::vector<int>{0, 0, 61}));
    EXPECT_EQ(machinePalette(), std::vector<std::uint8_t>(768, 0));
}

}  // namespace
