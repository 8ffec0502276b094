// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The font: every glyph cell and advance, the text operation's pen, the odd
// "f" and "j", clipping at every edge, see-through cells and colours.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "support/game_test.h"

namespace {

using testing_support::GameTest;

// SetUp fills dblbuf with this value, so a pixel counts as drawn once it holds anything else. A
// test that draws in colour 0xAA would see its own ink as untouched; kInk differs from it for that
// reason.
constexpr std::uint8_t kUntouched = 0xAA;
constexpr int kInk = 5;

struct Cell {
    int sx, sy, w, h;
};

// Font pictures made by the tests: ink is any non-zero pixel.
void inkCell(const Cell& c, std::uint8_t value = 1) {
    // The font picture has the screen's width, so row r of a cell starts at (sy + r) *
    // kScreenWidth + sx. Pixels outside the cell keep their values: a test that goes on to another
    // glyph has to clear font first.
    for (int r = 0; r < c.h; ++r) std::memset(font + (c.sy + r) * kScreenWidth + c.sx, value, c.w);
}
void inkEverything() { std::memset(font, 1, sizeof font); }

// Lower-case cells, equal to the rows for the same letters in kGlyphCases. A change to one of
// these has to be made in the table too.
constexpr Cell kA{0, 15, 6, 14};
constexpr Cell kB{9, 15, 7, 14};
constexpr Cell kF{41, 15, 6, 14};
constexpr Cell kI{64, 15, 2, 14};
constexpr Cell kJ{66, 15, 5, 17};
constexpr Cell kM{85, 15, 10, 14};

class Font : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Runs after the base set-up, so that each test starts from a dblbuf holding nothing but
        // the marker.
        std::memset(dblbuf, kUntouched, sizeof dblbuf);
    }

    // There is no bounds check: x and y must lie inside the picture.
    bool inked(int x, int y) const { return dblbuf[y * kScreenWidth + x] != kUntouched; }

    // The columns of row y that were drawn.
    std::vector<int> columnsDrawn(int y) const {
        std::vector<int> columns;
        for (int x = 0; x < kScreenWidth; ++x) {
            if (inked(x, y)) columns.push_back(x);
        }
        return columns;
    }

    // Every pixel drawn lies in the rectangle, and the whole rectangle is drawn.
    void expectDrawnExactly(int x, int y, int w, int h) const {
        int wrong = 0;
        for (int row = 0; row < kScreenHeight; ++row) {
            for (int column = 0; column < kScreenWidth; ++column) {
                const bool inside = column >= x && column < x + w && row >= y && row < y + h;
                // Every wrong pixel is counted, but only the first five are reported, so that a
                // glyph drawn in the wrong place does not flood the log. With w or h 0 no pixel is
                // inside, and the check then demands an untouched buffer.
                if (inked(column, row) != inside && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << column << "," << row << (inside ? " not drawn" : " drawn");
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

// Both ends are included: range(10, 15) gives six columns. A last below first gives an empty list.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Forty characters, padded with spaces as the game stores its texts.
std::string padded(std::string_view s) {
    std::string out(s);
    // Pads a short text and would also cut one longer than kTextLength, which is why the test with
    // 41 characters builds its string directly.
    out.resize(kTextLength, ' ');
    return out;
}

// The advance leaves out the one pixel of spacing that text adds. In the table it equals the
// cell's width except for "f", 6 wide with an advance of 3, and the offset is 0 except for "j",
// drawn from 2 pixels left of the pen.
struct GlyphCase {
    unsigned char code;
    Cell cell;
    int offset;   // where the cell is drawn, from the pen
    int advance;  // what kirjoita returns
};

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique. Punctuation therefore falls through to its number: "!" becomes code_33.
std::string glyphName(unsigned char code) {
    if (code == 0x84) return "a_umlaut";
    if (code == 0x94) return "o_umlaut";
    if (code >= 'A' && code <= 'Z') return std::string("capital_") + char(code);
    if (code >= 'a' && code <= 'z') return std::string(1, char(code));
    if (code >= '0' && code <= '9') return std::string("digit_") + char(code);
    return "code_" + std::to_string(code);
}

// Cells are given as column, row, width and height in the font picture. They follow the alphabet,
// not the picture: "W" lies left of "V", and "w" left of "v". The minus sign starts at row 34, one
// below the other signs of its line.
const GlyphCase kGlyphCases[] = {
    {'A', {0, 0, 9, 14}, 0, 9},     {'B', {10, 0, 8, 14}, 0, 8},     {'C', {19, 0, 9, 14}, 0, 9},
    {'D', {29, 0, 8, 14}, 0, 8},    {'E', {39, 0, 7, 14}, 0, 7},     {'F', {48, 0, 7, 14}, 0, 7},
    {'G', {56, 0, 9, 14}, 0, 9},    {'H', {66, 0, 8, 14}, 0, 8},     {'I', {76, 0, 2, 14}, 0, 2},
    {'J', {80, 0, 5, 14}, 0, 5},    {'K', {87, 0, 8, 14}, 0, 8},     {'L', {97, 0, 6, 14}, 0, 6},
    {'M', {104, 0, 11, 14}, 0, 11}, {'N', {117, 0, 8, 14}, 0, 8},    {'O', {126, 0, 10, 14}, 0, 10},
    {'P', {138, 0, 8, 14}, 0, 8},   {'Q', {146, 0, 9, 14}, 0, 9},    {'R', {157, 0, 8, 14}, 0, 8},
    {'S', {167, 0, 9, 14}, 0, 9},   {'T', {177, 0, 6, 14}, 0, 6},    {'U', {184, 0, 7, 14}, 0, 7},
    {'V', {207, 0, 8, 14}, 0, 8},   {'W', {193, 0, 14, 14}, 0, 14},  {'X', {216, 0, 10, 14}, 0, 10},
    {'Y', {225, 0, 9, 14}, 0, 9},   {'Z', {234, 0, 8, 14}, 0, 8},

    {'a', {0, 15, 6, 14}, 0, 6},    {'b', {9, 15, 7, 14}, 0, 7},     {'c', {17, 15, 7, 14}, 0, 7},
    {'d', {25, 15, 7, 14}, 0, 7},   {'e', {33, 15, 7, 14}, 0, 7},    {'f', {41, 15, 6, 14}, 0, 3},
    {'g', {47, 15, 8, 16}, 0, 8},   {'h', {57, 15, 7, 14}, 0, 7},    {'i', {64, 15, 2, 14}, 0, 2},
    {'j', {66, 15, 5, 17}, -2, 5},  {'k', {74, 15, 7, 14}, 0, 7},    {'l', {82, 15, 2, 14}, 0, 2},
    {'m', {85, 15, 10, 14}, 0, 10}, {'n', {97, 15, 7, 14}, 0, 7},    {'o', {104, 15, 8, 14}, 0, 8},
    {'p', {113, 15, 7, 16}, 0, 7},  {'q', {121, 15, 7, 16}, 0, 7},   {'r', {130, 15, 4, 14}, 0, 4},
    {'s', {135, 15, 6, 14}, 0, 6},  {'t', {141, 15, 5, 14}, 0, 5},   {'u', {147, 15, 7, 14}, 0, 7},
    {'v', {164, 15, 8, 14}, 0, 8},  {'w', {154, 15, 10, 14}, 0, 10}, {'x', {172, 15, 8, 14}, 0, 8},
    {'y', {180, 15, 7, 17}, 0, 7},  {'z', {188, 15, 6, 14}, 0, 6},   {0x84, {202, 15, 7, 14}, 0, 7},
    {0x94, {210, 15, 8, 14}, 0, 8},

    {'1', {0, 33, 3, 13}, 0, 3},    {'2', {5, 33, 9, 13}, 0, 9},     {'3', {14, 33, 9, 13}, 0, 9},
    {'4', {24, 33, 10, 13}, 0, 10}, {'5', {35, 33, 8, 13}, 0, 8},    {'6', {45, 33, 9, 13}, 0, 9},
    {'7', {54, 33, 8, 13}, 0, 8},   {'8', {63, 33, 9, 13}, 0, 9},    {'9', {73, 33, 9, 13}, 0, 9},
    {'0', {82, 33, 9, 13}, 0, 9},   {'!', {93, 33, 3, 13}, 0, 3},    {'?', {97, 33, 8, 13}, 0, 8},
    {'-', {107, 34, 7, 14}, 0, 7},  {'.', {114, 33, 5, 13}, 0, 5},   {',', {119, 33, 2, 13}, 0, 2},
    {':', {160, 33, 2, 13}, 0, 2},
};

class Glyphs : public Font, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(Glyphs, DrawTheirCellAtThePenAndAdvance) {
    const GlyphCase& g = GetParam();
    constexpr int penX = 100, penY = 60;
    // Only the cell inked: a cell taken from the wrong place misses pixels.
    inkCell(g.cell);
    // Where char is signed, the codes 0x84 and 0x94 arrive here as negative numbers, so these two
    // cases also cover the lookup of negative characters.
    EXPECT_EQ(kirjoita(static_cast<char>(g.code), penX, penY, kInk), g.advance);
    expectDrawnExactly(penX + g.offset, penY, g.cell.w, g.cell.h);
    // The rectangle check only tells drawn from undrawn; this one looks at the colour, in the
    // cell's top left pixel. For "j" that is column 98.
    EXPECT_EQ(dblbuf[penY * kScreenWidth + penX + g.offset], kInk);
}

// Complements the test above, where everything around the cell is zero and so see-through: a cell
// taken too wide or too high would pass there.
TEST_P(Glyphs, DrawNoMoreThanTheirCell) {
    const GlyphCase& g = GetParam();
    constexpr int penX = 100, penY = 60;
    // The whole picture inked: a cell taken too large draws too much.
    inkEverything();
    EXPECT_EQ(kirjoita(static_cast<char>(g.code), penX, penY, kInk), g.advance);
    expectDrawnExactly(penX + g.offset, penY, g.cell.w, g.cell.h);
}

INSTANTIATE_TEST_SUITE_P(Table, Glyphs, ::testing::ValuesIn(kGlyphCases),
                         [](const auto& info) { return glyphName(info.param.code); });

TEST_F(Font, OtherCodesDrawNothingAndAdvance0) {
    inkEverything();
    // Capital umlauts, the 0 byte, and characters without a glyph.
    for (int code :
         {0x8E, 0x99, 0x86, 0x8F, 0x00, 0x0A, 0x0D, int('#'), int(';'), int('('), int('@'), int('_'), 0x7F, 0xFF}) {
        EXPECT_EQ(kirjoita(static_cast<char>(code), 50, 50, kInk), 0) << "code " << code;
    }
    // The space has a width but no picture. With the pixel of spacing it moves the pen of text by
    // 8.
    EXPECT_EQ(kirjoita(' ', 50, 50, kInk), 7);
    // An empty rectangle: none of the calls above may have drawn a pixel, although the whole font
    // is inked.
    expectDrawnExactly(0, 0, 0, 0);
}

TEST_F(Font, PiirraReturnsTheWidthAndDrawsTheCell) {
    inkCell({200, 100, 4, 3});
    // The arguments are the target's x and y, the colour, then the source column and row and the
    // size. Source and target differ here, so that swapping them would show.
    EXPECT_EQ(piirra(10, 20, kInk, 200, 100, 4, 3), 4);
    expectDrawnExactly(10, 20, 4, 3);
}

TEST_F(Font, AbAtX10) {
    inkEverything();
    text(padded("ab"), 10, 30, kInk);
    // "a" 10-15, one pixel of spacing, "b" from 17; the spaces draw nothing.
    EXPECT_EQ(columnsDrawn(30), joined(range(10, 15), range(17, 23)));
    // The cells are 14 rows high: from row 30 the last one is 43. Rows 44 and 29 must stay empty.
    EXPECT_EQ(columnsDrawn(43), joined(range(10, 15), range(17, 23)));
    EXPECT_EQ(columnsDrawn(44), std::vector<int>{});
    EXPECT_EQ(columnsDrawn(29), std::vector<int>{});
}

TEST_F(Font, TheFOverlapsTheNextGlyph) {
    inkCell(kF);
    text(padded("fi"), 0, 0, kInk);
    // The "f" covers columns 0-5 but moves the pen only 3 + 1, so the "i" starts at 4, inside it.
    // Both are drawn in one colour, hence two passes with one letter inked in each.
    EXPECT_EQ(columnsDrawn(5), range(0, 5));
    std::memset(dblbuf, kUntouched, sizeof dblbuf);
    std::memset(font, 0, sizeof font);
    inkCell(kI);
    text(padded("fi"), 0, 0, kInk);
    EXPECT_EQ(columnsDrawn(5), range(4, 5));
}

TEST_F(Font, TheJReachesBackUnderThePreviousGlyph) {
    inkCell(kA);
    text(padded("aja"), 0, 0, kInk);
    // "a" at 0, "j" with its pen at 7, the next pen at 7 + 5 + 1 = 13.
    EXPECT_EQ(columnsDrawn(0), joined(range(0, 5), range(13, 18)));
    // The second pass needs both buffers cleared, or the columns of the "a" would still count as
    // drawn.
    std::memset(dblbuf, kUntouched, sizeof dblbuf);
    std::memset(font, 0, sizeof font);
    inkCell(kJ);
    text(padded("aja"), 0, 0, kInk);
    // The pen is at 7 and the cell starts 2 to the left, at 5, which is also the last column of
    // the first "a". The cell's 17 rows end at row 16.
    EXPECT_EQ(columnsDrawn(0), range(5, 9));
    EXPECT_EQ(columnsDrawn(16), range(5, 9));
    EXPECT_EQ(columnsDrawn(17), std::vector<int>{});
}

TEST_F(Font, CapitalUmlautMovesThePenBy1) {
    inkCell(kA);
    // The literal is split because a hex escape takes in every hex digit that follows, and "a" is
    // one. The umlaut's advance is 0, so only the pixel of spacing moves the pen, from 20 to 21.
    text(padded("\x8E"
                "a"),
         20, 0, kInk);
    EXPECT_EQ(columnsDrawn(0), range(21, 26));
}

TEST_F(Font, AZeroByteDoesNotEndTheText) {
    inkCell(kA);
    // The space moves the pen 8, the 0 byte 1.
    text(padded(std::string_view(" \0a", 3)), 20, 0, kInk);
    // 20 + 8 + 1 = 29, where the six columns of the "a" begin.
    EXPECT_EQ(columnsDrawn(0), range(29, 34));
}

TEST_F(Font, ExactlyFortyCharactersAreDrawn) {
    inkCell(kI);
    // 41 "i"s: each takes 3 pixels; the 41st, at 120, is not drawn.
    text(std::string(41, 'i'), 0, 0, kInk);
    const std::vector<int> drawn = columnsDrawn(0);
    ASSERT_FALSE(drawn.empty());
    // 40 letters of 2 columns each. The 40th has its pen at 39 * 3 = 117 and ends at column 118.
    EXPECT_EQ(drawn.size(), 80u);
    EXPECT_EQ(drawn.back(), 118);
}

TEST_F(Font, TextLeftOfThePictureShowsOnlyColumnsFrom0) {
    inkCell(kM);
    // "m" advances 11: the pens are -100, -89, ..., -12, -1, 10, ...
    text(padded("mmmmmmmmmmm"), -100, 50, kInk);
    // The tenth "m", at -1, loses its first column and shows 0-8; the eleventh, at 10, is whole.
    EXPECT_EQ(columnsDrawn(50), joined(range(0, 8), range(10, 19)));
    // Nothing wraps into the row above.
    EXPECT_EQ(columnsDrawn(49), std::vector<int>{});
}

TEST_F(Font, TextPastTheRightEdgeIsCutOffWithoutWrapping) {
    inkEverything();
    // "W" advances 15: 300-313, then from 315 to the edge.
    text(padded("WWW"), 300, 100, kInk);
    EXPECT_EQ(columnsDrawn(100), joined(range(300, 313), range(315, 319)));
    // Columns 320-328 of the second "W" would land at 0-8 of the next row if they were not cut
    // off. The third, at 330, lies wholly outside.
    EXPECT_EQ(columnsDrawn(101), joined(range(300, 313), range(315, 319)));
    EXPECT_EQ(columnsDrawn(114), std::vector<int>{});
}

TEST_F(Font, TextAboveAndBelowThePictureIsCutOff) {
    inkCell(kJ);
    std::memset(kuva, kUntouched, sizeof kuva);
    text(padded("j"), 10, -5, kInk);
    text(padded("j"), 10, 190, kInk);
    // A "j" is 17 rows high: rows 0-11 show of the first, 190-199 of the second.
    for (int y = 0; y < kScreenHeight; ++y) {
        // -5 + 17 - 1 = 11 is the last row of the first "j". The second would reach row 206 and
        // stops at 199.
        const bool shows = y <= 11 || y >= 190;
        EXPECT_EQ(columnsDrawn(y), shows ? range(8, 12) : std::vector<int>{}) << "row " << y;
    }
    EXPECT_EQ(std::vector<std::uint8_t>(kuva, kuva + kScreenBytes),
              std::vector<std::uint8_t>(kScreenBytes, kUntouched));
}

TEST_F(Font, ZeroPixelsOfTheCellAreSeeThroughAndColour0IsInk) {
    // A checkered "a" cell with varied ink values: only zero against non-zero counts.
    for (int r = 0; r < kA.h; ++r) {
        for (int c = 0; c < kA.w; ++c) {
            // The ink takes the values 1 to 14, one for each row, so that code which copied font
            // values or tested for 1 would fail.
            font[(kA.sy + r) * kScreenWidth + kA.sx + c] = (r + c) % 2 == 0 ? static_cast<std::uint8_t>(1 + r) : 0;
        }
    }
    // The background must differ from the colour drawn, here 0, or ink and gap would look alike.
    std::memset(dblbuf, 33, sizeof dblbuf);
    text(padded("a"), 40, 40, 0);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // The cell starts at 40,40 and both are even, so the checkered pattern keeps its
            // parity on the screen.
            const bool ink = x >= 40 && x < 46 && y >= 40 && y < 54 && (x + y) % 2 == 0;
            ASSERT_EQ(dblbuf[y * kScreenWidth + x], ink ? 0 : 33) << x << "," << y;
        }
    }
}

TEST_F(Font, TheLow8BitsOfTheColourAreStored) {
    inkCell(kB);
    text(padded("b"), 0, 0, 0x305);
    // dblbuf[0] is the top left pixel of the "b", whose cell is inked throughout. The second text
    // then overwrites it.
    EXPECT_EQ(dblbuf[0], 0x05);
    text(padded("b"), 0, 0, -2);
    EXPECT_EQ(dblbuf[0], 0xFE);
}

TEST_F(Font, LataafonttiReadsFont3Pcx) {
    std::vector<std::uint8_t> pixels(kScreenBytes);
    // 320 is not a multiple of 7, so each row starts at another value than the one above, and a
    // shifted row would show.
    for (int i = 0; i < kScreenBytes; ++i) pixels[i] = static_cast<std::uint8_t>(i % 7);
    testing_support::writePcx("FONT3.PCX", 320, 200, pixels, std::vector<std::uint8_t>(768, 0));
    lataafontti();
    EXPECT_EQ(std::vector<std::uint8_t>(font, font + kScreenBytes), pixels);
}

}  // namespace
