// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/picture.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Picture, ScreenshotsAreNamedByTheTimeAndNeverReplaceOneAnother) {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 appears as 12 in the name.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 22;
    time.tm_hour = 15;
    time.tm_min = 3;
    time.tm_sec = 9;
    // Number 1 adds nothing to the name; from 2 on, the number follows the time after a dash.
    EXPECT_EQ(sdl::screenshotName(time, 1), "dodiruda-2026-12-22-150309.png");
    EXPECT_EQ(sdl::screenshotName(time, 2), "dodiruda-2026-12-22-150309-2.png");
    EXPECT_EQ(sdl::screenshotName(time, 12), "dodiruda-2026-12-22-150309-12.png");
}

}  // namespace
