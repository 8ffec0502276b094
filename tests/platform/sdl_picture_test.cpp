#include "platform/sdl/picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Picture, SixBitComponentsSpanTheFullRange) {
    const struct {
        std::uint8_t component;
        std::uint8_t value;
    } cases[] = {{0, 0}, {1, 4}, {16, 65}, {32, 130}, {62, 251}, {63, 255}, {64, 0}, {127, 255}};
    for (const auto& c : cases) EXPECT_EQ(sdl::expandComponent(c.component), c.value) << int(c.component);
}

TEST(Picture, TheFrameIsShownThroughThePalette) {
    std::vector<std::uint8_t> frame(platform::kFrameBytes, 0);
    std::vector<std::uint8_t> palette(platform::kPaletteBytes, 0);
    frame[1] = 200;
    frame[platform::kFrameBytes - 1] = 255;
    palette[200 * 3 + 0] = 63;
    palette[200 * 3 + 1] = 32;
    palette[200 * 3 + 2] = 1;
    palette[255 * 3 + 2] = 63;
    palette[0] = 16;
    std::vector<std::uint8_t> rgb(platform::kFrameBytes * 3, 7);
    sdl::frameToRgb(frame.data(), palette.data(), rgb.data());
    EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 6), (std::vector<std::uint8_t>{65, 0, 0, 255, 130, 4}));
    EXPECT_EQ(std::vector<std::uint8_t>(rgb.end() - 3, rgb.end()), (std::vector<std::uint8_t>{0, 0, 255}));
}

TEST(Picture, ScreenshotsAreNamedByTheTimeAndNeverReplaceOneAnother) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 22;
    time.tm_hour = 15;
    time.tm_min = 3;
    time.tm_sec = 9;
    EXPECT_EQ(sdl::screenshotName(time, 1), "dodiruda-2026-12-22-150309.png");
    EXPECT_EQ(sdl::screenshotName(time, 2), "dodiruda-2026-12-22-150309-2.png");
    EXPECT_EQ(sdl::screenshotName(time, 12), "dodiruda-2026-12-22-150309-12.png");
}

}  // namespace
