#include "platform/sdl/scaling.h"

#include <gtest/gtest.h>

namespace {

using sdl::Area;

struct FitCase {
    int width;
    int height;
    Area area;
};

class FourByThree : public ::testing::TestWithParam<FitCase> {};

TEST_P(FourByThree, IsTheLargestCentredAreaThatFits) {
    const FitCase c = GetParam();
    const Area area = sdl::fitFourByThree(c.width, c.height);
    EXPECT_EQ(area, c.area);
    EXPECT_LE(area.x + area.width, c.width);
    EXPECT_LE(area.y + area.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Windows, FourByThree,
                         ::testing::Values(FitCase{960, 720, {0, 0, 960, 720}},        // exactly 4:3
                                           FitCase{1280, 1024, {0, 32, 1280, 960}},    // taller: bars above and below
                                           FitCase{1920, 1080, {240, 0, 1440, 1080}},  // wider: bars at the sides
                                           FitCase{1000, 700, {33, 0, 933, 700}},      // rounded down, never past the edge
                                           FitCase{321, 240, {0, 0, 320, 240}}, FitCase{320, 241, {0, 0, 320, 240}}));

TEST(WholeMultiple, IsTheLargestEnlargementThatDoesNotPassTheArea) {
    const struct {
        int source;
        int area;
        int multiple;
    } cases[] = {
        {320, 1440, 4},  // graphics, 1440 x 1080: 1280 wide, then smoothed
        {200, 1080, 5},  // and 1000 high
        {320, 960, 3}, {200, 720, 3},  // 960 x 720: 960 x 600
        {640, 1440, 2}, {400, 1080, 2},  // the text screen
        {320, 320, 1}, {320, 300, 1},    // smaller than the picture: the smooth step alone
    };
    for (const auto& c : cases) EXPECT_EQ(sdl::wholeMultiple(c.source, c.area), c.multiple) << c.source << " in " << c.area;
}

TEST(FirstWindow, IsTheLargestWholeMultipleOf320By240WithRoomToSpare) {
    const struct {
        int width;
        int height;
        int scale;
    } cases[] = {
        {1920, 1050, 3},  // 960 x 720: 1200 x 900 would leave too little
        {2560, 1400, 5},  // 1600 x 1200
        {1280, 1024, 3},  // 960 x 720
        {3840, 2100, 7},
        {800, 600, 2},
        {320, 240, 1},  // a desktop no larger than the picture still gets the picture
        {0, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(sdl::firstWindowScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

}  // namespace
