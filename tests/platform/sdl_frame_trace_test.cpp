// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/frame_trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FrameTrace, IsEmptyUntilTheFirstFrameThenALineAFrameReadableAtOnce) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "frames.trace";
    sdl::FrameTrace trace;
    ASSERT_TRUE(trace.open(path.string()));
    // The packaging check waits for a file that is not empty.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    trace.record(1234567890123LL);
    trace.record(0);
    trace.record(9223372036854775807LL);
    // A reader follows the lines while the game runs: the zeros after them end the text.
    const std::string running = contents(path);
    EXPECT_EQ(running.substr(0, running.find('\0')), "1234567890123\n0\n9223372036854775807\n");
    trace.close();
    EXPECT_EQ(contents(path), "1234567890123\n0\n9223372036854775807\n");
    std::filesystem::remove(path);
}

TEST(FrameTrace, AFolderThatCannotBeWrittenLeavesTheGameRunningWithoutATrace) {
    sdl::FrameTrace trace;
    EXPECT_FALSE(trace.open("/nonexistent-folder/frames.trace"));
    trace.record(1);
    trace.close();
}

}  // namespace
