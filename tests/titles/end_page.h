// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The text page that closes the game, as the player should see it: each
// piece with its colour, leading spaces, text and trailing spaces, and
// whether it ends its line. Shared by the unit and the replay tests.
#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/common/console.h"

namespace end_page {

// Describes the closing text page as data and lays it out cell by cell, for comparison with what a
// text console shows. expected() takes the pieces in order, decodes their text with codePoints(),
// and carries colour, row and column over from one piece to the next. It then turns the rows back
// into UTF-8, and splitLines() cuts a console's text into rows of the same form.
constexpr int kUnchanged = -1;

// Spaces are counted apart from the text because they are written in the piece's colour too, and
// so show up in the attributes.
struct Piece {
    int colour;
    int leadingSpaces;
    const char* utf8;
    int trailingSpaces;
    bool lineBreak;
};

inline const std::vector<Piece>& pieces() {
    static const std::vector<Piece> table = {
        {kUnchanged, 0, "", 0, true},
        {kUnchanged, 0, "", 0, true},
        {2, 28, "Made by:", 1, false},
        {9, 0, "Dodiruda-tiimi", 11, true},
        {9, 36, "dodiruda@example.org", 13, true},
        {9, 0, "", 0, true},
        {2, 26, "Osallistu", 0, false},
        {1228, 1, "Netti-Highscoreen!", 17, true},
        {2, 21, "Lähetä", 1, false},
        {6, 0, "data01.dat", 1, false},
        {2, 0, "ja", 1, false},
        {6, 0, "kiru.dat", 1, false},
        {2, 0, "osoitteeseen", 8, true},
        {2, 19, "dodiruda@example.org . Jos pisteesi riittävät, pääset", 6, true},
        {2, 22, "nettilistoille todellisten kiru-gurujen", 10, true},
        {2, 36, "joukkoon!", 26, true},
        {2, 14, "", 0, true},
        {2, 21, "Alkavatko kännykän kuoret kyllästyttää?", 9, true},
        {2, 22, "Ei hätää! Nyt vain sekoilet dodirudan", 9, true},
        {2, 21, "nettisivuille ja imuroit lisää kuoria.", 9, true},
        {2, 17, "Voit myös piirtää lisää kuoria ja lähettää niitä", 4, true},
        {2, 18, "E-maililla. Parhaat läpäisevät tiensä nettiin", 3, true},
        {2, 25, "koko kansan imuroitavaksi!", 0, true},
        {2, 0, "", 0, true},
        {2, 24, "Dodirudan viralliset kotisivut:", 0, true},
        {9, 28, "https://dodiruda.example.org/", 3, true},
    };
    return table;
}

// Taken from the console itself, so that the expected page and the real one cannot differ in size.
constexpr int kColumns = platform::TextConsole::kColumns;
constexpr int kRows = platform::TextConsole::kRows;

struct Page {
    // Each line as UTF-8, 80 characters with the blanks kept.
    std::vector<std::string> lines;
    // Bits 0-3 foreground, 7 blinking; 0x07 where nothing was written.
    std::array<std::uint8_t, kColumns * kRows> attributes;
};

// Needs whole, valid UTF-8, since the lead byte alone decides how many bytes are read. For "ä",
// bytes C3 A4, one byte follows: C3 & 1F is 3, and 3 << 6 | 24 gives E4.
inline std::vector<char32_t> codePoints(const std::string& utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

// Lays the pieces out on a cleared 80 x 25 screen.
inline Page expected(const std::vector<Piece>& written = pieces()) {
    std::vector<char32_t> cells(kColumns * kRows, U' ');
    Page page;
    page.attributes.fill(0x07);
    // Kept outside the loop because a piece marked kUnchanged goes on in the colour before it;
    // until a piece sets one, that is 0x07.
    std::uint8_t attribute = 0x07;
    int row = 0;
    int column = 0;
    for (const Piece& piece : written) {
        // The mask drops the background bits and anything above the low byte: 1228 is 0x4CC and
        // becomes 0x8C, blinking light red.
        if (piece.colour != kUnchanged) attribute = static_cast<std::uint8_t>(piece.colour & 0x8F);
        std::vector<char32_t> written(piece.leadingSpaces, U' ');
        for (char32_t c : codePoints(piece.utf8)) written.push_back(c);
        written.insert(written.end(), piece.trailingSpaces, U' ');
        for (char32_t c : written) {
            // There is no wrapping here, so a line has to fit in 80 columns; a longer one would
            // run into the next row's cells.
            cells[row * kColumns + column] = c;
            page.attributes[row * kColumns + column] = attribute;
            ++column;
        }
        if (piece.lineBreak) {
            ++row;
            column = 0;
        }
    }
    for (int r = 0; r < kRows; ++r) {
        std::string line;
        for (int c = 0; c < kColumns; ++c) platform::appendUtf8(line, cells[r * kColumns + c]);
        page.lines.push_back(line);
    }
    return page;
}

// A final line break adds no empty entry, so 25 rows of text give 25 entries with or without one
// at the end.
inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace end_page
