// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Where the picture goes in the window. The picture is shown at 4:3, as a
// VGA monitor showed both its 320 x 200 graphics and its 640 x 400 text, in
// the largest such area that fits, centred. It gets there in two steps: each
// axis is enlarged by a whole number with nearest-neighbour sampling, so
// every source pixel becomes the same block, then one smooth step reaches
// the area's exact size and only the blocks' edges are blended. Where the
// renderer is the processor, the game takes both steps at once itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/machine/backend.h"

namespace sdl {

constexpr platform::Rect fitFourByThree(int outputWidth, int outputHeight) {
    platform::Rect area;
    if (outputWidth * 3 <= outputHeight * 4) {
        area.width = outputWidth;
        area.height = outputWidth * 3 / 4;
    } else {
        area.width = outputHeight * 4 / 3;
        area.height = outputHeight;
    }
    area.x = (outputWidth - area.width) / 2;
    area.y = (outputHeight - area.height) / 2;
    return area;
}

// The largest whole enlargement of a source axis that does not pass the
// area; an area smaller than the source is reached by the smooth step alone.
constexpr int wholeMultiple(int source, int area) { return area >= source ? area / source : 1; }

// One pixel of an axis of the area: the two source pixels it blends, and
// the second one's weight out of 256.
struct Blend {
    int first = 0;
    int second = 0;
    int weight = 0;
    friend constexpr bool operator==(const Blend&, const Blend&) = default;
};

// The two steps along one axis, as one: sampling the whole enlargement
// linearly at each area pixel's centre. Within a block both taps are the
// same source pixel, so only the blocks' edges blend.
inline std::vector<Blend> blendPlan(int source, int area) {
    const int multiple = wholeMultiple(source, area);
    const int enlarged = source * multiple;
    std::vector<Blend> plan(static_cast<std::size_t>(area > 0 ? area : 0));
    for (int i = 0; i < area; ++i) {
        // In 256ths of an enlarged pixel, centre to centre.
        const std::int64_t at = ((2 * static_cast<std::int64_t>(i) + 1) * enlarged * 256) / (2 * area) - 128;
        const std::int64_t clamped = at < 0 ? 0 : (at > (enlarged - 1) * 256 ? (enlarged - 1) * 256 : at);
        const int low = static_cast<int>(clamped / 256);
        const int high = low + 1 < enlarged ? low + 1 : low;
        Blend& blend = plan[static_cast<std::size_t>(i)];
        blend.first = low / multiple;
        blend.second = high / multiple;
        blend.weight = blend.first == blend.second ? 0 : static_cast<int>(clamped % 256);
        if (blend.weight == 0) blend.second = blend.first;
    }
    return plan;
}

// Two 0xAARRGGBB colours mixed, the second by weight / 256; opaque.
constexpr std::uint32_t mix(std::uint32_t a, std::uint32_t b, int weight) {
    const auto w = static_cast<std::uint32_t>(weight);
    const std::uint32_t redBlue = ((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8 & 0xFF00FFu;
    const std::uint32_t green = ((a & 0xFF00u) * (256 - w) + (b & 0xFF00u) * w) >> 8 & 0xFF00u;
    return 0xFF000000u | redBlue | green;
}

// The area pixels along one axis whose blends read any of the source
// pixels first to last: first and last of them, or last < first for none.
inline platform::Rect axisSpan(const std::vector<Blend>& plan, int first, int last) {
    platform::Rect span{0, 0, 0, 0};
    int low = 0;
    const int count = static_cast<int>(plan.size());
    while (low < count && plan[static_cast<std::size_t>(low)].second < first) ++low;
    int high = low - 1;
    while (high + 1 < count && plan[static_cast<std::size_t>(high + 1)].first <= last) ++high;
    span.x = low;
    span.width = high - low + 1;
    return span;
}

// Whether every area pixel along an axis is a copy of source pixel
// index / multiple: the plan of a whole enlargement, drawn in blocks.
inline bool wholeBlocks(const std::vector<Blend>& plan, int multiple) {
    for (std::size_t x = 0; x < plan.size(); ++x) {
        const Blend& blend = plan[x];
        if (blend.weight != 0 || blend.first != static_cast<int>(x) / multiple) return false;
    }
    return true;
}

// Source pixels from to to, each copied kMultiple times into line.
template <int kMultiple>
void spreadBlocks(const std::uint32_t* in, std::uint32_t* line, std::size_t from, std::size_t to) {
    for (std::size_t x = from; x < to; ++x) {
        const std::uint32_t pixel = in[x];
        for (int copy = 0; copy < kMultiple; ++copy) line[x * kMultiple + copy] = pixel;
    }
}

inline void spreadBlocks(const std::uint32_t* in, std::uint32_t* line, std::size_t from, std::size_t to, int multiple) {
    switch (multiple) {
        case 1: std::memcpy(line + from, in + from, (to - from) * sizeof(std::uint32_t)); break;
        case 2: spreadBlocks<2>(in, line, from, to); break;
        case 3: spreadBlocks<3>(in, line, from, to); break;
        case 4: spreadBlocks<4>(in, line, from, to); break;
        default: {
            const auto step = static_cast<std::size_t>(multiple);
            for (std::size_t x = from; x < to; ++x) std::fill_n(line + x * step, step, in[x]);
            break;
        }
    }
}

// Two rows of opaque 0xAARRGGBB pixels mixed as mix() does, the second by
// weight / 256. Byte by byte, so that the compiler can take many at once:
// a channel's sum stays below 256 x 256, and opaque alpha mixes to opaque.
inline void mixRows(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* out, std::size_t count,
                    int weight) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(first);
    const auto* b = reinterpret_cast<const std::uint8_t*>(second);
    auto* mixed = reinterpret_cast<std::uint8_t*>(out);
    const auto secondShare = static_cast<unsigned>(weight);
    const unsigned firstShare = 256 - secondShare;
    for (std::size_t i = 0; i < count * 4; ++i) {
        mixed[i] = static_cast<std::uint8_t>((a[i] * firstShare + b[i] * secondShare) >> 8);
    }
}

// The part of the source, width pixels a row, inside the rectangle x, y,
// w, h, drawn again into the area that the plans of its columns and rows
// describe, and where in the area that went. pitch is in pixels; the
// source must be opaque. Where the columns are a whole enlargement, each
// area row is drawn straight from its one or two source rows, and a row
// the same as the one above it is copied from there. Otherwise each
// changed source row is first spread along the columns (into spread, one
// area-wide row per source row, kept between calls, so the first call must
// cover the whole source), then each area row is one spread row copied or
// two mixed.
inline platform::Rect scaleRegion(const std::uint32_t* source, int width, const std::vector<Blend>& columns,
                                  const std::vector<Blend>& rows, std::uint32_t* spread, std::uint32_t* out, int pitch,
                                  const platform::Rect& changed) {
    const std::size_t across = columns.size();
    const platform::Rect horizontal = axisSpan(columns, changed.x, changed.x + changed.width - 1);
    const platform::Rect vertical = axisSpan(rows, changed.y, changed.y + changed.height - 1);
    const platform::Rect touched{horizontal.x, vertical.x, horizontal.width, vertical.width};
    if (touched.width <= 0 || touched.height <= 0) return {};
    const auto left = static_cast<std::size_t>(touched.x);
    const auto right = left + static_cast<std::size_t>(touched.width);
    const auto lineAt = [&](int y) { return out + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch); };
    const auto sourceRow = [&](int y) { return source + static_cast<std::size_t>(y) * width; };
    const int multiple = across % static_cast<std::size_t>(width) == 0 ? static_cast<int>(across) / width : 0;
    if (multiple > 0 && wholeBlocks(columns, multiple)) {
        // Whole blocks: the span starts and ends on a block's edge.
        const auto step = static_cast<std::size_t>(multiple);
        const std::size_t from = left / step;
        const std::size_t to = right / step;
        // One source row's worth of mixed pixels.
        std::uint32_t* mixed = spread;
        for (int y = touched.y; y < touched.y + touched.height; ++y) {
            const Blend& row = rows[static_cast<std::size_t>(y)];
            std::uint32_t* line = lineAt(y);
            if (row.weight != 0) {
                mixRows(sourceRow(row.first) + from, sourceRow(row.second) + from, mixed + from, to - from, row.weight);
                spreadBlocks(mixed, line, from, to, multiple);
            } else if (y > touched.y && rows[static_cast<std::size_t>(y) - 1] == row) {
                std::memcpy(line + left, lineAt(y - 1) + left, (right - left) * sizeof(std::uint32_t));
            } else {
                spreadBlocks(sourceRow(row.first), line, from, to, multiple);
            }
        }
        return touched;
    }
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
        const std::uint32_t* in = sourceRow(y);
        std::uint32_t* line = spread + static_cast<std::size_t>(y) * across;
        for (std::size_t x = left; x < right; ++x) {
            const Blend& c = columns[x];
            line[x] = c.weight == 0 ? in[c.first] : mix(in[c.first], in[c.second], c.weight);
        }
    }
    for (int y = touched.y; y < touched.y + touched.height; ++y) {
        const Blend& row = rows[static_cast<std::size_t>(y)];
        std::uint32_t* line = lineAt(y);
        const std::uint32_t* first = spread + static_cast<std::size_t>(row.first) * across;
        if (row.weight == 0) {
            std::memcpy(line + left, first + left, (right - left) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* second = spread + static_cast<std::size_t>(row.second) * across;
        mixRows(first + left, second + left, line + left, right - left, row.weight);
    }
    return touched;
}

// The first window: the largest whole multiple of 320 x 240 that leaves a
// tenth of the usable desktop free in both directions, at least 320 x 240.
constexpr int firstWindowScale(int usableWidth, int usableHeight) {
    const int byWidth = usableWidth * 9 / 10 / 320;
    const int byHeight = usableHeight * 9 / 10 / 240;
    const int scale = byWidth < byHeight ? byWidth : byHeight;
    return scale < 1 ? 1 : scale;
}

}  // namespace sdl
