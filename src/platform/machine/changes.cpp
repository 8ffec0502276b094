// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/machine/changes.h"

#include <cstring>

namespace platform::machine {

std::vector<Rect> changedRects(const std::uint8_t* before, const std::uint8_t* after) {
    std::vector<Rect> bands;
    bool open = false;
    int left = 0;
    int right = 0;
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* was = before + y * kWidth;
        const std::uint8_t* now = after + y * kWidth;
        if (std::memcmp(was, now, kWidth) == 0) {
            open = false;
            continue;
        }
        int first = 0;
        while (was[first] == now[first]) ++first;
        int last = kWidth - 1;
        while (was[last] == now[last]) --last;
        if (!open) {
            bands.push_back({0, y, 0, 0});
            left = first;
            right = last;
            open = true;
        }
        left = first < left ? first : left;
        right = last > right ? last : right;
        Rect& band = bands.back();
        band.x = left;
        band.width = right - left + 1;
        band.height = y - band.y + 1;
    }
    return bands;
}

}  // namespace platform::machine
