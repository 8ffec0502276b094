// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::Rect;
using sdl::Blend;

// A window's size and the 4:3 area expected in it; the area's x and y are the widths of the left
// and top bars.
struct FitCase {
    int width;
    int height;
    Rect area;
};

class FourByThree : public ::testing::TestWithParam<FitCase> {};

// The two upper bounds are checked apart from the exact area, so a case whose expected numbers
// were themselves too large would still fail.
TEST_P(FourByThree, IsTheLargestCentredAreaThatFits) {
    const FitCase c = GetParam();
    const Rect area = sdl::fitFourByThree(c.width, c.height);
    EXPECT_EQ(area, c.area);
    EXPECT_LE(area.x + area.width, c.width);
    EXPECT_LE(area.y + area.height, c.height);
}

// The area is limited by the tighter side, and odd leftovers are halved downwards. In 1000 x 700
// the height decides: 700 * 4 / 3 is 933 after rounding down, and the 67 spare columns put x at
// 33. In 321 x 240 the one spare column halves to 0, so the picture starts at the left edge.
INSTANTIATE_TEST_SUITE_P(Windows, FourByThree,
                         ::testing::Values(FitCase{960, 720, {0, 0, 960, 720}},        // exactly 4:3
                                           FitCase{1280, 1024, {0, 32, 1280, 960}},    // taller: bars above and below
                                           FitCase{1920, 1080, {240, 0, 1440, 1080}},  // wider: bars at the sides
                                           FitCase{1000, 700, {33, 0, 933, 700}},  // rounded down, never past the edge
                                           FitCase{321, 240, {0, 0, 320, 240}}, FitCase{320, 241, {0, 0, 320, 240}}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, so the size is joined with a
                             // plain x, as in Window1000x700.
                             return "Window" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(WholeMultiple, IsTheLargestEnlargementThatDoesNotPassTheArea) {
    const struct {
        int source;
        int area;
        int multiple;
    } cases[] = {
        {320, 1440, 4},                  // graphics, 1440 x 1080: 1280 wide, then smoothed
        {200, 1080, 5},                  // and 1000 high
        {320, 960, 3},  {200, 720, 3},   // 960 x 720: 960 x 600
        {640, 1440, 2}, {400, 1080, 2},  // the text screen
        {320, 320, 1},  {320, 300, 1},   // smaller than the picture: the smooth step alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdl::wholeMultiple(c.source, c.area), c.multiple) << c.source << " in " << c.area;
}

TEST(BlendPlan, AnExactMultipleRepeatsEachSourcePixelWithoutBlending) {
    const std::vector<Blend> plan = sdl::blendPlan(320, 960);
    ASSERT_EQ(plan.size(), 960u);
    // 960 is three times 320, so area pixels 3, 4 and 5 all take source pixel 1. An unblended
    // entry names the same pixel twice with weight 0.
    for (int x = 0; x < 960; ++x) EXPECT_EQ(plan[x], (Blend{x / 3, x / 3, 0})) << x;
}

TEST(BlendPlan, BlendsOnlyWhereTwoBlocksMeet) {
    // 2 enlarged to 4, then smoothed to 5: the middle pixel straddles the blocks.
    const std::vector<Blend> plan = sdl::blendPlan(2, 5);
    // The centre of the middle pixel, 2.5 of 5, lies at 2 of 4, exactly where the two blocks meet.
    // It therefore takes half of each, which is 128 out of 256. Its neighbours lie within one
    // block and stay sharp.
    const std::vector<Blend> expected{{0, 0, 0}, {0, 0, 0}, {0, 1, 128}, {1, 1, 0}, {1, 1, 0}};
    EXPECT_EQ(plan, expected);
}

TEST(BlendPlan, AShrinkBlendsNeighbours) {
    // Each area pixel covers two source pixels and is centred on the border between them, hence
    // the equal weights.
    const std::vector<Blend> expected{{0, 1, 128}, {2, 3, 128}};
    EXPECT_EQ(sdl::blendPlan(4, 2), expected);
}

// The whole multiple here is 3, since 720 / 200 is 3.6, so the 200 rows become 600 before they are
// smoothed to 720.
TEST(BlendPlan, Graphics720HighStepsThroughEveryRowInOrder) {
    const std::vector<Blend> plan = sdl::blendPlan(200, 720);
    ASSERT_EQ(plan.size(), 720u);
    EXPECT_EQ(plan.front(), (Blend{0, 0, 0}));
    EXPECT_EQ(plan.back(), (Blend{199, 199, 0}));
    int blended = 0;
    for (std::size_t y = 0; y < plan.size(); ++y) {
        // A row may draw on one source row or on two adjacent ones, never on two further apart.
        // Where two are named the weight must be above 0, or the second would be named for
        // nothing.
        EXPECT_TRUE(plan[y].second == plan[y].first || (plan[y].second == plan[y].first + 1 && plan[y].weight > 0))
            << y;
        // Source rows must not run backwards, though several area rows may share one.
        if (y > 0) {
            EXPECT_GE(plan[y].first, plan[y - 1].first) << y;
        }
        if (plan[y].weight != 0) ++blended;
    }
    // 600 rows smoothed to 720: each of the 199 edges between blocks is
    // crossed by one or two rows, and most rows are a source row as it is.
    EXPECT_GE(blended, 199);
    EXPECT_LE(blended, 2 * 199);
    // 720 / 2 is 360, so more than half of the rows must be plain copies of a source row.
    EXPECT_LT(blended, 720 / 2);
}

TEST(Mix, WeighsTheSecondColourOutOf256) {
    EXPECT_EQ(sdl::mix(0xFF000000u, 0xFFFFFFFFu, 0), 0xFF000000u);
    EXPECT_EQ(sdl::mix(0xFF000000u, 0xFFFFFFFFu, 256), 0xFFFFFFFFu);
    // Halfway from 0 to 255 is 127.5, which is rounded down to 127, or 7F. The top byte stays FF
    // because it is FF in both colours.
    EXPECT_EQ(sdl::mix(0xFF000000u, 0xFFFFFFFFu, 128), 0xFF7F7F7Fu);
    // Weight 64 moves each channel a quarter of the way, up or down: 20 to 40 gives 28, 40 to 20
    // gives 38 and 60 to 00 gives 48, all in hexadecimal.
    EXPECT_EQ(sdl::mix(0xFF204060u, 0xFF402000u, 64), 0xFF283848u);
}

TEST(MixRows, MixesEveryPixelAsMixDoesAtEveryWeight) {
    std::uint32_t seed = 99;
    // A length of 37 is no multiple of 4, 8 or 16, so a loop that takes pixels in such groups has
    // some left over at the end.
    std::vector<std::uint32_t> first(37), second(37), mixed(37);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Unsigned arithmetic wraps around by definition, so this gives the same pixels on every
        // run and a failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        first[i] = 0xFF000000u | (seed >> 8);
        second[i] = 0xFF000000u | (seed * 7 >> 4);
    }
    // White on white gives the largest sum a channel can reach, 255 * 256 or 65280, at every
    // weight. A carry into the next channel would show here.
    first[0] = 0xFFFFFFFFu;
    second[0] = 0xFFFFFFFFu;
    // Weight 0 is left out, as the plans use it for rows taken without blending, and 256 is tried
    // only with mix above.
    for (int weight = 1; weight < 256; ++weight) {
        sdl::mixRows(first.data(), second.data(), mixed.data(), mixed.size(), weight);
        for (std::size_t i = 0; i < mixed.size(); ++i) {
            ASSERT_EQ(mixed[i], sdl::mix(first[i], second[i], weight)) << "weight " << weight << ", pixel " << i;
        }
    }
}

// Each area pixel straight from the two plans: its row's one or two source
// rows, each sampled at its column's one or two source pixels.
std::vector<std::uint32_t> scaledPixelByPixel(const std::vector<std::uint32_t>& frame, int width,
                                              const std::vector<Blend>& columns, const std::vector<Blend>& rows) {
    std::vector<std::uint32_t> out(columns.size() * rows.size());
    // Columns are mixed first and rows afterwards. Each mix rounds, so the other order could
    // differ in the last bit, and the comparison with scaleRegion is exact.
    const auto sample = [&](int y, const Blend& c) {
        const std::uint32_t* in = frame.data() + static_cast<std::size_t>(y) * width;
        return c.weight == 0 ? in[c.first] : sdl::mix(in[c.first], in[c.second], c.weight);
    };
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < columns.size(); ++x) {
            const std::uint32_t top = sample(rows[y].first, columns[x]);
            // With weight 0 the second row is not read at all; the first sample is the pixel.
            out[y * columns.size() + x] = rows[y].weight == 0
                                              ? top
                                              : sdl::mix(top, sample(rows[y].second, columns[x]), rows[y].weight);
        }
    }
    return out;
}

TEST(ScaleRegion, WholeEnlargementsAndSmoothOnesGiveWhatEachPixelsPlanSays) {
    // A small source: whole multiples of its width take their blocks' own
    // ways (1, 2, 3, 4 and any other); the rest blend columns too.
    constexpr int kWidth = 64;
    constexpr int kHeight = 40;
    // The widths are 2, 3, 4, 5 and 1 times 64, then an uneven enlargement and a shrink. Of the
    // heights only 240 is a whole multiple of 40, so 320 x 240 blends in neither direction and the
    // other sizes blend rows.
    const struct {
        int width;
        int height;
    } areas[] = {{128, 96}, {192, 144}, {256, 192}, {320, 240}, {64, 48}, {201, 151}, {50, 37}};
    std::vector<std::uint32_t> frame(kWidth * kHeight);
    std::uint32_t seed = 4321;
    for (std::uint32_t& pixel : frame) {
        seed = seed * 1103515245u + 12345u;
        pixel = 0xFF000000u | (seed >> 8);
    }
    for (const auto& size : areas) {
        const std::vector<Blend> columns = sdl::blendPlan(kWidth, size.width);
        const std::vector<Blend> rows = sdl::blendPlan(kHeight, size.height);
        // The work buffer has room for every source row at the area's width, here 40 rows, while
        // the output has the area's own height.
        std::vector<std::uint32_t> spread(static_cast<std::size_t>(kHeight) * size.width);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(size.width) * size.height);
        sdl::scaleRegion(frame.data(), kWidth, columns, rows, spread.data(), out.data(), size.width,
                         {0, 0, kWidth, kHeight});
        ASSERT_EQ(out, scaledPixelByPixel(frame, kWidth, columns, rows)) << size.width << " x " << size.height;
    }
}

TEST(ScaleRegion, EnlargesSharplyAndBlendsAtTheBlocksEdges) {
    const std::uint32_t source[] = {0xFF000000u, 0xFFFFFFFFu,  //
                                    0xFF0000FFu, 0xFFFF0000u};
    const std::vector<Blend> columns = sdl::blendPlan(2, 4);
    const std::vector<Blend> rows = sdl::blendPlan(2, 5);
    std::uint32_t spread[2 * 4];
    // A pitch wider than the area: the padding is left alone.
    std::vector<std::uint32_t> out(5 * 6, 0x12345678u);
    // The columns double exactly, while five rows from two leave the third row to be blended. The
    // returned rectangle counts the 4 x 5 pixels drawn, without the two padding pixels of each
    // row.
    EXPECT_EQ(sdl::scaleRegion(source, 2, columns, rows, spread, out.data(), 6, {0, 0, 2, 2}),
              (platform::Rect{0, 0, 4, 5}));
    const std::uint32_t middleLeft = sdl::mix(0xFF000000u, 0xFF0000FFu, 128);
    const std::uint32_t middleRight = sdl::mix(0xFFFFFFFFu, 0xFFFF0000u, 128);
    // Read this as five rows of six pixels: four from the picture and two of untouched padding.
    const std::vector<std::uint32_t> expected{
        0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x12345678u, 0x12345678u, 0xFF000000u, 0xFF000000u,
        0xFFFFFFFFu, 0xFFFFFFFFu, 0x12345678u, 0x12345678u, middleLeft,  middleLeft,  middleRight, middleRight,
        0x12345678u, 0x12345678u, 0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u, 0x12345678u, 0x12345678u,
        0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u, 0x12345678u, 0x12345678u,
    };
    EXPECT_EQ(out, expected);
}

// A multiple that merely fits is not enough: 4 would be 1280 x 960 on a 1920 x 1050 desktop, yet 3
// is expected. The scale never drops below 1, even for a desktop reported as 0 x 0.
TEST(FirstWindow, IsTheLargestWholeMultipleOf320By240WithRoomToSpare) {
    const struct {
        int width;
        int height;
        int scale;
    } cases[] = {
        {1920, 1050, 3},                                // 960 x 720: 1200 x 900 would leave too little
        {2560, 1400, 5},                                // 1600 x 1200
        {1280, 1024, 3},                                // 960 x 720
        {3840, 2100, 7}, {800, 600, 2}, {320, 240, 1},  // a desktop no larger than the picture still gets the picture
        {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdl::firstWindowScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

TEST(ScaleRegion, DrawingOnlyWhatChangedGivesWhatDrawingAllGives) {
    // 320 x 200 to 4:3 areas of the first window sizes and an odd one.
    const struct {
        int width;
        int height;
    } areas[] = {{320, 240}, {960, 720}, {1003, 752}, {200, 150}};
    // Two opposite corners, a block inside, one full row and one full column, so changes touch
    // every edge of the picture.
    const platform::Rect changes[] = {
        {0, 0, 1, 1}, {319, 199, 1, 1}, {100, 40, 17, 9}, {0, 100, 320, 1}, {160, 0, 1, 200}};
    for (const auto& size : areas) {
        std::vector<std::uint32_t> frame(320 * 200);
        std::uint32_t seed = 12345;
        for (std::uint32_t& pixel : frame) {
            seed = seed * 1103515245u + 12345u;
            pixel = 0xFF000000u | (seed >> 8);
        }
        const std::vector<Blend> columns = sdl::blendPlan(320, size.width);
        const std::vector<Blend> rows = sdl::blendPlan(200, size.height);
        std::vector<std::uint32_t> spread(static_cast<std::size_t>(200) * size.width);
        std::vector<std::uint32_t> partial(static_cast<std::size_t>(size.width) * size.height);
        // The first draw covers everything, because the partial draws below build on what it
        // leaves in both spread and partial.
        sdl::scaleRegion(frame.data(), 320, columns, rows, spread.data(), partial.data(), size.width, {0, 0, 320, 200});
        for (const platform::Rect& change : changes) {
            for (int y = change.y; y < change.y + change.height; ++y) {
                // Flipping all colour bits makes sure that each pixel really changes, and the top
                // byte stays FF. The changes add up from one rectangle to the next.
                for (int x = change.x; x < change.x + change.width; ++x) frame[y * 320 + x] ^= 0x00FFFFFFu;
            }
            const platform::Rect touched = sdl::scaleRegion(frame.data(), 320, columns, rows, spread.data(),
                                                            partial.data(), size.width, change);
            EXPECT_GT(touched.width, 0);
            // Blending can carry a change one source pixel further on each side, hence the 2. A
            // source pixel covers at most about 4 x 4 area pixels at these sizes, hence the 16.
            // For a single pixel the limit is 9 * 16, or 144, so redrawing the whole area would
            // fail.
            EXPECT_LE(touched.width * touched.height, (change.width + 2) * (change.height + 2) * 16);
            // The full drawing gets fresh buffers, so stale content in the reused ones cannot
            // appear on both sides of the comparison.
            std::vector<std::uint32_t> wholeSpread(spread.size());
            std::vector<std::uint32_t> whole(partial.size());
            sdl::scaleRegion(frame.data(), 320, columns, rows, wholeSpread.data(), whole.data(), size.width,
                             {0, 0, 320, 200});
            ASSERT_EQ(partial, whole) << size.width << " x " << size.height << ", change at " << change.x << ", "
                                      << change.y;
        }
    }
}

}  // namespace
