// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/machine/changes.h"

#include <cstring>

namespace platform::machine {
namespace {

// Rows are compared eight bytes at a time, then the differing word byte by byte.
constexpr int kWord = 8;
// The forward scan reads whole words from column 0, so with any other width its last word could
// run past the row.
static_assert(kScreenWidth % kWord == 0);

std::uint64_t word(const std::uint8_t* at) {
    std::uint64_t value;
    // Copying the bytes avoids reading through a cast pointer, which alignment and aliasing rules
    // would forbid.
    std::memcpy(&value, at, kWord);
    return value;
}

// The first and last byte in which two different rows differ.
int firstDifference(const std::uint8_t* was, const std::uint8_t* now) {
    // Neither scan has a bounds check: the rows must differ somewhere, which noteRow's memcmp
    // makes sure of first.
    int x = 0;
    while (word(was + x) == word(now + x)) x += kWord;
    while (was[x] == now[x]) ++x;
    return x;
}

int lastDifference(const std::uint8_t* was, const std::uint8_t* now) {
    int x = kScreenWidth - kWord;
    while (word(was + x) == word(now + x)) x -= kWord;
    // From the start of the differing word to its last byte: a word at 312 is searched from 319
    // down.
    x += kWord - 1;
    while (was[x] == now[x]) --x;
    return x;
}

}  // namespace

bool FrameChanges::noteRow(int y, const std::uint8_t* before, const std::uint8_t* after) {
    const std::uint8_t* was = before + y * kScreenWidth;
    const std::uint8_t* now = after + y * kScreenWidth;
    if (std::memcmp(was, now, kScreenWidth) == 0) return false;
    Span& span = rows_[static_cast<std::size_t>(y)];
    const int first = firstDifference(was, now);
    const int last = lastDifference(was, now);
    // The span only widens until clear, so a pixel that changes and then changes back stays noted.
    span.first = first < span.first ? first : span.first;
    span.last = last > span.last ? last : span.last;
    return true;
}

void FrameChanges::copyOver(const std::uint8_t* frame, std::uint8_t* into) {
    for (int y = 0; y < kScreenHeight; ++y) {
        // The row is compared before it is overwritten, as the old pixels are gone afterwards.
        if (noteRow(y, into, frame)) std::memcpy(into + y * kScreenWidth, frame + y * kScreenWidth, kScreenWidth);
    }
}

void FrameChanges::bands(std::vector<Rect>& bands) const {
    bands.clear();
    bool open = false;
    int left = 0;
    int right = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        const Span& span = rows_[static_cast<std::size_t>(y)];
        // An untouched row still has first 320 and last -1; it ends the band.
        if (span.last < span.first) {
            open = false;
            continue;
        }
        if (!open) {
            bands.push_back({0, y, 0, 0});
            left = span.first;
            right = span.last;
            open = true;
        }
        left = span.first < left ? span.first : left;
        right = span.last > right ? span.last : right;
        Rect& band = bands.back();
        // Rows 10 and 11 with spans 5-9 and 3-6 give x 3, y 10, width 7, height 2.
        band.x = left;
        band.width = right - left + 1;
        band.height = y - band.y + 1;
    }
}

void FrameChanges::clear() { rows_.fill(Span{}); }

}  // namespace platform::machine
