// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/common/console.h"

#include <algorithm>

namespace platform {
namespace {

// Code page 437's upper half.
constexpr char32_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

// The lower half passes through unchanged, codes below 32 included. The table starts at code 128,
// so 128 reads entry 0 and gives U+00C7.
char32_t cp437ToUnicode(std::uint8_t code) { return code < 128 ? code : kUpperHalf[code - 128]; }

// Searches the upper half from its start: U+00FC is entry 1 and gives 129. Since 0 means "no
// code", code point 0 cannot be told from a failure.
std::uint8_t unicodeToCp437(char32_t codepoint) {
    if (codepoint > 0 && codepoint < 128) return static_cast<std::uint8_t>(codepoint);
    for (int i = 0; i < 128; ++i) {
        if (kUpperHalf[i] == codepoint) return static_cast<std::uint8_t>(128 + i);
    }
    return 0;
}

// Each byte after the first carries six bits under the mark 0x80; the first byte's mark tells the
// length. U+2588 takes three bytes: 0xE2, 0x96, 0x88.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void TextConsole::clear() {
    cells_.fill(Cell{});
    attribute_ = 0x07;
    column_ = 0;
    row_ = 0;
}

void TextConsole::setColour(int colour) {
    // 0x70 is the background, 0x8F the blink bit and foreground. Attribute 0x17 with colour 0x8E
    // becomes 0x9E: still on blue, now yellow and blinking.
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

// Leaves the column alone; write resets it where needed. At the bottom the rows move up by one,
// and the freed row takes the current attribute, so its background follows the last setColour.
void TextConsole::newLine() {
    if (++row_ < kRows) return;
    row_ = kRows - 1;
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attribute_});
}

void TextConsole::write(std::string_view text) {
    for (char ch : text) {
        // A plain char may be signed, and codes from 128 up would then be negative.
        const auto c = static_cast<std::uint8_t>(ch);
        if (c == '\r') {
            column_ = 0;
        } else if (c == '\n') {
            newLine();
        } else {
            cells_[row_ * kColumns + column_] = Cell{c, attribute_};
            // Wraps as soon as column 80 is filled, which keeps the cursor inside the array for
            // the next character. A full line followed by "\n" thus moves down two rows.
            if (++column_ == kColumns) {
                column_ = 0;
                newLine();
            }
        }
    }
}

std::string TextConsole::utf8Lines() const {
    std::string out;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const std::uint8_t c = cell(column, row).character;
            // A zero cell becomes a blank, so the text holds no zero bytes.
            appendUtf8(out, c == 0 ? U' ' : cp437ToUnicode(c));
        }
        out += '\n';
    }
    return out;
}

}  // namespace platform
