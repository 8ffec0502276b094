// Where the picture goes in the window. The picture is shown at 4:3, as a
// VGA monitor showed both its 320 x 200 graphics and its 640 x 400 text, in
// the largest such area that fits, centred. It gets there in two steps: each
// axis is enlarged by a whole number with nearest-neighbour sampling, so
// every source pixel becomes the same block, then one smooth step reaches
// the area's exact size and only the blocks' edges are blended. Where the
// renderer is the processor, the game takes both steps at once itself.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace sdl {

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Area&, const Area&) = default;
};

constexpr Area fitFourByThree(int outputWidth, int outputHeight) {
    Area area;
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

// The source, width x height pixels, drawn into the area that the plans of
// its columns and rows describe: each source row spread along the columns
// once (into spread, height rows of the area's width), then each area row
// is one spread row copied or two mixed. pitch is in pixels.
inline void scaleInto(const std::uint32_t* source, int width, int height, const std::vector<Blend>& columns,
                      const std::vector<Blend>& rows, std::uint32_t* spread, std::uint32_t* out, int pitch) {
    const std::size_t across = columns.size();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = source + static_cast<std::size_t>(y) * width;
        std::uint32_t* line = spread + static_cast<std::size_t>(y) * across;
        for (std::size_t x = 0; x < across; ++x) {
            const Blend& c = columns[x];
            line[x] = c.weight == 0 ? in[c.first] : mix(in[c.first], in[c.second], c.weight);
        }
    }
    for (std::size_t y = 0; y < rows.size(); ++y) {
        std::uint32_t* line = out + y * static_cast<std::size_t>(pitch);
        const std::uint32_t* first = spread + static_cast<std::size_t>(rows[y].first) * across;
        if (rows[y].weight == 0) {
            std::memcpy(line, first, across * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* second = spread + static_cast<std::size_t>(rows[y].second) * across;
        // Read once: a store to line could otherwise change it, as far as the compiler knows.
        const int weight = rows[y].weight;
        for (std::size_t x = 0; x < across; ++x) line[x] = mix(first[x], second[x], weight);
    }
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
