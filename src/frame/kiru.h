// The worm record and the play-field grid.
#pragma once

#include <cstdint>

#include "platform/keycodes.h"

// Segment i is x[i], y[i]; segment 0 is the head. A segment at 0, 0 is empty
// and ends the worm. At most 219 segments are in use, so segment 219 always
// ends it.
class kiruluokka {
public:
    static constexpr int kSegments = 230;
    static constexpr int kMaxLength = 219;

    std::int32_t x[kSegments];
    std::int32_t y[kSegments];

    kiruluokka();
    ~kiruluokka() = default;
};

// The grid: columns 2-21, rows 2-12; the cell at c, r has its top left pixel
// at 8c + 64, 8r + 40.
constexpr int kFirstColumn = 2;
constexpr int kLastColumn = 21;
constexpr int kFirstRow = 2;
constexpr int kLastRow = 12;
constexpr int cellX(int column) { return 8 * column + 64; }
constexpr int cellY(int row) { return 8 * row + 40; }

// Direction codes: the scan codes of the arrow keys.
constexpr int kUp = platform::key::kUp;
constexpr int kDown = platform::key::kDown;
constexpr int kLeft = platform::key::kLeft;
constexpr int kRight = platform::key::kRight;
