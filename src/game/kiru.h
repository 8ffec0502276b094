// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The worm record, the play-field grid and the direction codes.
#pragma once

#include <cstdint>

#include "platform/keycodes.h"

// Segment i is x[i], y[i]; segment 0 is the head. A segment at 0, 0 is empty
// and ends the worm. At most kMaxLength segments are in use, so segment
// kMaxLength always ends it.
class kiruluokka {
public:
    // The length of each array; the entries past segment kMaxLength take no
    // part in play.
    static constexpr int kEntries = 230;
    // The longest worm: growth stops here.
    static constexpr int kMaxLength = 219;
    // The longest worm with the empty segment that ends it.
    static constexpr int kWithEnd = kMaxLength + 1;

    std::int32_t x[kEntries];
    std::int32_t y[kEntries];

    kiruluokka();
    ~kiruluokka() = default;
};

// The grid: columns 2-21, rows 2-12; the cell at c, r has its top left pixel
// at 8c + 64, 8r + 40.
constexpr int kFirstColumn = 2;
constexpr int kLastColumn = 21;
constexpr int kFirstRow = 2;
constexpr int kLastRow = 12;
constexpr int kColumns = kLastColumn - kFirstColumn + 1;
constexpr int kFieldCells = kColumns * (kLastRow - kFirstRow + 1);
// Food always finds a cell the worm leaves free.
static_assert(kiruluokka::kMaxLength < kFieldCells);
constexpr int cellX(int column) { return 8 * column + 64; }
constexpr int cellY(int row) { return 8 * row + 40; }

// Direction codes: the scan codes of the arrow keys.
constexpr int kUp = platform::key::kUp;
constexpr int kDown = platform::key::kDown;
constexpr int kLeft = platform::key::kLeft;
constexpr int kRight = platform::key::kRight;
