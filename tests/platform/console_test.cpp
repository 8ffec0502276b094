// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The text console: writing at the cursor, line breaks, wrapping and
// scrolling, colours with the blink bit, its lines as UTF-8, code page 437,
// and how it is drawn.
#include <set>
#include <string>
#include <vector>

#include "platform/common/console.h"
#include "platform/common/console_render.h"
#include "platform/headless/backend.h"
#include "platform/platform.h"
#include "support/game_test.h"

namespace {

using platform::TextConsole;

// The characters of one row, as written.
std::string rowText(const TextConsole& console, int row) {
    std::string out;
    for (int column = 0; column < TextConsole::kColumns; ++column)
        out += static_cast<char>(console.cell(column, row).character);
    return out;
}

// Pads with blanks to the full 80 columns. The string must not be longer than a row, because the
// unsigned subtraction would wrap round to a huge count.
std::string paddedRow(const std::string& s) { return s + std::string(TextConsole::kColumns - s.size(), ' '); }

TEST(Console, WritesAtTheCursorInTheCurrentColour) {
    TextConsole console;
    console.write("Made by:");
    EXPECT_EQ(rowText(console, 0), paddedRow("Made by:"));
    EXPECT_EQ(console.cell(0, 0).attribute, 0x07);
    // Eight characters fill columns 0 to 7, so the cursor stands at column 8, where the next write
    // lands.
    EXPECT_EQ(console.cursorColumn(), 8);
    console.setColour(9);
    console.write("x");
    EXPECT_EQ(console.cell(8, 0).attribute, 0x09);
    // A new colour applies only to later writes; cells already written keep their attribute.
    EXPECT_EQ(console.cell(7, 0).attribute, 0x07);
}

TEST(Console, CrLfStartsANewLine) {
    TextConsole console;
    console.write("eka\r\ntoka\r\n");
    EXPECT_EQ(rowText(console, 0), paddedRow("eka"));
    EXPECT_EQ(rowText(console, 1), paddedRow("toka"));
    EXPECT_EQ(console.cursorRow(), 2);
    EXPECT_EQ(console.cursorColumn(), 0);
}

TEST(Console, CrReturnsToTheFirstColumnAndLfOnlyMovesDown) {
    TextConsole console;
    // CR moves the cursor to column 0 without erasing, so X replaces the a and bcd stays.
    console.write("abcd\rX");
    EXPECT_EQ(rowText(console, 0), paddedRow("Xbcd"));
    // After X the cursor is in column 1. LF keeps that column, so Y lands in column 1 of row 1,
    // behind a blank.
    console.write("\nY");
    EXPECT_EQ(rowText(console, 1), paddedRow(" Y"));
}

TEST(Console, AFullLineWrapsToTheNext) {
    TextConsole console;
    // The 80 letters fill columns 0 to 79 of row 0; the b goes to row 1, column 0, and leaves the
    // cursor in column 1.
    console.write(std::string(80, 'a') + "b");
    EXPECT_EQ(rowText(console, 0), std::string(80, 'a'));
    EXPECT_EQ(rowText(console, 1), paddedRow("b"));
    EXPECT_EQ(console.cursorRow(), 1);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST(Console, ExactlyEightyCharactersThenCrLfLeaveNoEmptyLineBetween) {
    TextConsole console;
    // The wrap already moved down; the CR LF moves down once more.
    console.write(std::string(80, 'a') + "\r\nb");
    // After the 80th letter the cursor is at row 1, column 0. CR leaves it there and LF takes it
    // to row 2, so row 1 stays blank.
    EXPECT_EQ(rowText(console, 1), paddedRow(""));
    EXPECT_EQ(rowText(console, 2), paddedRow("b"));
}

TEST(Console, TheScreenScrollsAtTheBottom) {
    TextConsole console;
    for (int i = 0; i < 26; ++i) console.write("rivi " + std::to_string(i) + "\r\n");
    // Lines 0 and 1 have scrolled away; the cursor stays on the last row.
    EXPECT_EQ(rowText(console, 0), paddedRow("rivi 2"));
    EXPECT_EQ(rowText(console, 23), paddedRow("rivi 25"));
    EXPECT_EQ(rowText(console, 24), paddedRow(""));
    EXPECT_EQ(console.cursorRow(), 24);
}

TEST(Console, TheNewBottomRowTakesTheCurrentColour) {
    TextConsole console;
    console.setColour(0x8C);
    // The first 24 breaks only move the cursor down to row 24. The 25th scrolls and fills the new
    // bottom row with the current attribute, while the rows above keep the 0x07 they started with.
    for (int i = 0; i < 25; ++i) console.write("\r\n");
    EXPECT_EQ(console.cell(0, 24).attribute, 0x8C);
    EXPECT_EQ(console.cell(0, 0).attribute, 0x07);
}

// A colour as the game passes it and the attribute the cell must get, which is colour & 0x8F. For
// example, 1228 is 0x4CC, whose low byte 0xCC loses its background bits and becomes 0x8C.
struct ColourCase {
    int colour;
    std::uint8_t attribute;
};

class ConsoleColours : public ::testing::TestWithParam<ColourCase> {};

// The foreground and the blink bit are taken, the background is kept (black).
TEST_P(ConsoleColours, KeepTheForegroundAndTheBlinkBit) {
    TextConsole console;
    console.setColour(GetParam().colour);
    console.write("x");
    EXPECT_EQ(console.cell(0, 0).attribute, GetParam().attribute);
}

INSTANTIATE_TEST_SUITE_P(Colours, ConsoleColours,
                         ::testing::Values(ColourCase{1228, 0x8C}, ColourCase{2, 0x02}, ColourCase{9, 0x09},
                                           ColourCase{6, 0x06}, ColourCase{0x7F, 0x0F}, ColourCase{0x80, 0x80},
                                           ColourCase{16 + 4, 0x04}),
                         [](const auto& info) { return "Colour" + std::to_string(info.param.colour); });

TEST(Console, ClearBlanksTheScreenAndHomesTheCursor) {
    TextConsole console;
    console.setColour(12);
    console.write("abc\r\ndef");
    console.clear();
    EXPECT_EQ(rowText(console, 0), paddedRow(""));
    EXPECT_EQ(rowText(console, 1), paddedRow(""));
    EXPECT_EQ(console.cursorColumn(), 0);
    EXPECT_EQ(console.cursorRow(), 0);
    // Clearing also puts the current colour back: this character gets 0x07, not the 12 set before.
    console.write("x");
    EXPECT_EQ(console.cell(0, 0).attribute, 0x07);
}

TEST(Console, Utf8LinesAre25LinesOf80Characters) {
    TextConsole console;
    // Byte 0x84 is ä in code page 437. A hex escape runs on over any hex digits that follow, which
    // works here because h and the space are not hex digits.
    console.write("L\x84het\x84 data01.dat\r\n");
    // The length is given because a string built from the bare literal would end at the 0 byte.
    console.write(std::string("\0z", 2));
    const std::string lines = console.utf8Lines();
    std::vector<std::string> split;
    std::string current;
    for (char c : lines) {
        if (c == '\n') {
            split.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // Nothing may be left over, so the last line ends with a line break too.
    EXPECT_TRUE(current.empty());
    ASSERT_EQ(split.size(), 25u);
    // The text is 17 characters, so 63 blanks make 80. The line is 82 bytes long, as each ä takes
    // two.
    EXPECT_EQ(split[0], "Lähetä data01.dat" + std::string(63, ' '));
    // A 0 byte shows as a blank.
    EXPECT_EQ(split[1], " z" + std::string(78, ' '));
    for (int i = 2; i < 25; ++i) EXPECT_EQ(split[i], std::string(80, ' '));
}

TEST(Cp437, TheFinnishLettersAndTheirCodes) {
    const std::vector<std::pair<std::uint8_t, char32_t>> letters = {
        {0x84, U'ä'}, {0x94, U'ö'}, {0x86, U'å'}, {0x8E, U'Ä'}, {0x99, U'Ö'}, {0x8F, U'Å'},
        {0xFF, 0xA0}, {0xE1, U'ß'}, {0xDB, U'█'}, {'A', U'A'},  {' ', U' '},
    };
    for (const auto& [code, character] : letters) {
        EXPECT_EQ(platform::cp437ToUnicode(code), character) << int(code);
        EXPECT_EQ(platform::unicodeToCp437(character), code) << int(code);
    }
}

TEST(Cp437, EveryCodeComesBackFromItsCharacter) {
    // Starts at 1 because unicodeToCp437 uses 0 to say that a character has no code. Coming back
    // unchanged also means that no two of these codes share a character.
    for (int code = 1; code < 256; ++code) {
        EXPECT_EQ(platform::unicodeToCp437(platform::cp437ToUnicode(static_cast<std::uint8_t>(code))), code) << code;
    }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
    // The argument is a Unicode character, not a code: 0x80 is a valid code in the page, but the
    // character U+0080 is not in it.
    for (char32_t c : {char32_t(0), U'€', U'ő', U'😀', char32_t(0x80)}) EXPECT_EQ(platform::unicodeToCp437(c), 0);
}

TEST(Utf8, EncodesOneToFourBytes) {
    std::string out;
    // These characters take one, two, three and four bytes in that order.
    for (char32_t c : {U'a', U'ä', U'█', U'😀'}) platform::appendUtf8(out, c);
    EXPECT_EQ(out, "aä█😀");
}

// The drawn console: one 8 x 16 cell a character, in its colours.
class ConsoleDrawing : public ::testing::Test {
protected:
    void draw(bool blinkVisible) {
        // The buffer starts at 0x11 in each byte, a grey that no check expects, so a pixel the
        // renderer leaves untouched shows up as an extra colour in coloursOfCell.
        rgb.assign(platform::kConsolePixelWidth * platform::kConsolePixelHeight * 3, 0x11);
        platform::renderConsole(console, font, blinkVisible, rgb.data());
    }

    // The distinct colours of the cell at column, row.
    std::set<std::vector<int>> coloursOfCell(int column, int row) const {
        // A set ignores how many pixels have each colour, so the checks do not depend on the
        // shapes of the font's characters.
        std::set<std::vector<int>> colours;
        for (int y = row * 16; y < row * 16 + 16; ++y) {
            for (int x = column * 8; x < column * 8 + 8; ++x) {
                const std::uint8_t* p = rgb.data() + (y * platform::kConsolePixelWidth + x) * 3;
                colours.insert({p[0], p[1], p[2]});
            }
        }
        return colours;
    }

    TextConsole console;
    const platform::ConsoleFont font{platform::systemConsoleFont()};
    std::vector<std::uint8_t> rgb;
};

const std::vector<int> kBlack{0, 0, 0};
const std::vector<int> kLightRed{255, 85, 85};

TEST_F(ConsoleDrawing, ACharacterShowsInItsForegroundOnBlack) {
    console.setColour(12);
    console.write("X ");
    draw(true);
    EXPECT_EQ(coloursOfCell(0, 0), (std::set<std::vector<int>>{kBlack, kLightRed}));
    EXPECT_EQ(coloursOfCell(1, 0), std::set<std::vector<int>>{kBlack});
    // A cell never written to must still be painted black.
    EXPECT_EQ(coloursOfCell(79, 24), std::set<std::vector<int>>{kBlack});
}

TEST_F(ConsoleDrawing, BlinkingCharactersShowOnlyWhileTheBlinkIsOn) {
    // 1228 becomes attribute 0x8C and 12 becomes 0x0C: the same light red, with and without the
    // blink bit.
    console.setColour(1228);
    console.write("X");
    console.setColour(12);
    console.write("Y");
    draw(false);
    // In the hidden phase the whole cell is background, while the steady Y beside it still shows.
    EXPECT_EQ(coloursOfCell(0, 0), std::set<std::vector<int>>{kBlack});
    EXPECT_EQ(coloursOfCell(1, 0), (std::set<std::vector<int>>{kBlack, kLightRed}));
    draw(true);
    EXPECT_EQ(coloursOfCell(0, 0), (std::set<std::vector<int>>{kBlack, kLightRed}));
}

TEST_F(ConsoleDrawing, TheHeadlessScreenshotDrawsTheConsole) {
    // This fixture does not set up the machine itself, so the test starts it afresh.
    headless::reset();
    platform::setTextMode();
    platform::textColor(12);
    platform::consoleWrite("\r\nX");
    const platform::machine::Picture image = headless::screenPicture();
    console.setColour(12);
    console.write("\r\nX");
    // Colour 12 has no blink bit, so the phase chosen here makes no difference to the comparison.
    draw(true);
    EXPECT_EQ(image.rgb, rgb);
}

}  // namespace
