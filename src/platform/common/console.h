// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The 80 x 25 text console both machines keep: a character and a colour per
// cell, and a cursor that writes advance.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class TextConsole {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    struct Cell {
        std::uint8_t character = ' ';
        // Bits 0-3 foreground, 4-6 background, 7 blinking.
        std::uint8_t attribute = 0x07;
    };

    void clear();
    // Keeps the background; takes the foreground and the blink bit.
    void setColour(int colour);
    // Code page 437; "\r" returns to the first column, "\n" moves down,
    // a full line wraps and the screen scrolls at the bottom.
    void write(std::string_view cp437);

    const Cell& cell(int column, int row) const { return cells_[row * kColumns + column]; }
    int cursorColumn() const { return column_; }
    int cursorRow() const { return row_; }
    // The screen's lines as UTF-8, trailing blanks kept.
    std::string utf8Lines() const;

private:
    void newLine();

    std::array<Cell, kColumns * kRows> cells_{};
    std::uint8_t attribute_ = 0x07;
    int column_ = 0;
    int row_ = 0;
};

// Code page 437 to Unicode, and back (0 where the character has no code).
char32_t cp437ToUnicode(std::uint8_t code);
std::uint8_t unicodeToCp437(char32_t codepoint);
// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t codepoint);

}  // namespace platform
