// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The scrolling credits as the player should see them: each line's place
// below the scroll position, its leading spaces and its text. Shared by the
// unit and the replay tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "end_page.h"
#include "platform/common/console.h"

namespace credits {

constexpr int kStart = 260;
constexpr int kLast = -340;
constexpr int kCycle = kStart - kLast + 1;  // 601 frames
constexpr int kFrameTicks = 4;
constexpr int kBackground = 1;
constexpr int kColour = 2;

struct Line {
    int offset;
    int leadingSpaces;
    const char* utf8;
};

inline const std::vector<Line>& lines() {
    static const std::vector<Line> table = {
        {-60, 9, "Dodiruda 1.11"},
        {-45, 2, ""},
        {-30, 0, ""},
        {0, 8, "Ohjelmointi:"},
        {15, 6, "Dodiruda-tiimi"},
        {45, 8, "Grafiikka:"},
        {60, 6, "Dodiruda-tiimi"},
        {90, 40, ""},
        {105, 10, "äänet:"},
        {120, 6, "Dodiruda-tiimi"},
        {150, 8, "Suunnittelu:"},
        {165, 6, "Ei me semmosta..."},
        {195, 3, "Virallinen testiryhmä:"},
        {210, 7, "Dodiruda-tiimi"},
        {225, 4, "automaattiset testit"},
        {240, 6, "nauhoitetut pelit"},
        {270, 7, "Muut testaajat:"},
        {285, 7, "kaikki pelaajat"},
        {300, 6, "kaikki kokeilijat"},
        {315, 10, "ja sinä!"},
        {330, 10, "jne..."},
    };
    return table;
}

// The scroll position of the n-th frame of the credits, counted from 0.
inline int scrollOfFrame(int n) { return kStart - n % kCycle; }

// The 40 code-page-437 characters of a line.
inline std::string characters(const Line& line) {
    std::string out(line.leadingSpaces, ' ');
    for (char32_t c : end_page::codePoints(line.utf8)) out += static_cast<char>(platform::unicodeToCp437(c));
    out.resize(kTextLength, ' ');
    return out;
}

// The frame at scroll position s, drawn with the font now in `font`; the
// back buffer is left as it was.
inline std::vector<std::uint8_t> frameAt(int s) {
    std::vector<std::uint8_t> saved(dblbuf, dblbuf + kScreenBytes);
    std::memset(dblbuf, kBackground, kScreenBytes);
    for (const Line& line : lines()) text(characters(line), 60, s + line.offset, kColour);
    std::vector<std::uint8_t> frame(dblbuf, dblbuf + kScreenBytes);
    std::memcpy(dblbuf, saved.data(), kScreenBytes);
    return frame;
}

}  // namespace credits
