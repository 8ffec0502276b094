// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Which parts of a frame changed: what the video must show again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine/backend.h"

namespace platform::machine {

constexpr Rect kWholeFrame{0, 0, kScreenWidth, kScreenHeight};

// The pixels that changed in a frame (kScreenBytes) since the video last
// showed it, row by row, gathered over any number of frames.
class FrameChanges {
public:
    // Notes the pixels in which `frame` differs from `into`, and copies
    // those into it, so that `into` becomes `frame`.
    void copyOver(const std::uint8_t* frame, std::uint8_t* into);
    // Everything noted, as bands of consecutive changed rows, each as wide
    // as the changes in it (none when nothing changed), into a list kept by
    // the caller, whose room is used again.
    void bands(std::vector<Rect>& bands) const;
    void clear();

private:
    struct Span {
        int first = kScreenWidth;
        int last = -1;
    };
    // Marks where one row changed; false when it did not.
    bool noteRow(int y, const std::uint8_t* before, const std::uint8_t* after);
    std::array<Span, kScreenHeight> rows_{};
};

}  // namespace platform::machine
