// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The title picture and the end screen as a player meets them, through the
// replay runner: from the start to the last key.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/font.h"
#include "support/game_test.h"
#include "titles/credits.h"
#include "titles/end_page.h"

namespace {

using testing_support::Dump;
using testing_support::readDump;
using testing_support::runReplay;

// Dumps taken every 4 ticks after the quit, enough to see the credits begin.
constexpr int kStartDumps = 60;
// Frames passed over before the second run of dumps, so that it begins at
// frame 599 - first, where first is the start dump of the credits' frame 0.
constexpr int kSkippedFrames = 599 - kStartDumps;
constexpr int kLoopDumps = kStartDumps + 3;

std::string dumps(const std::string& prefix, int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += "dump " + prefix + std::to_string(i) + ".dump\nwait 4\n";
    return script;
}

bool isCredits(const Dump& d) { return d.palette[6] == 20 && d.palette[7] == 20 && d.palette[8] == 63; }

bool allBackground(const Dump& d) {
    return testing_support::countIndex(d.frame.data(), 0, 0, 320, 200, credits::kBackground) == kScreenBytes;
}

int differences(const Dump& d, const std::vector<std::uint8_t>& frame) {
    int count = 0;
    for (int i = 0; i < kScreenBytes; ++i) count += d.frame[i] != frame[i];
    return count;
}

class TitlesReplayTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Every glyph cell solid, in the game and in the frames expected here.
        testing_support::writePcx("FONT3.PCX", 1);
        std::memset(font, 1, sizeof font);
        testing_support::writePcx("kuori.pcx", 5);
        testing_support::writeFile("kuoret.dat", "kuori.pcx    \r\n");
    }
};

TEST_F(TitlesReplayTest, FromTheTitleThroughTheCreditsToTheTextPage) {
    std::vector<std::uint8_t> pixels(kScreenBytes), palette8bit(768);
    for (int i = 0; i < kScreenBytes; ++i) pixels[i] = static_cast<std::uint8_t>(10 + (i % 320 + i / 320) % 200);
    for (int i = 0; i < 768; ++i) palette8bit[i] = static_cast<std::uint8_t>(i * 5 % 256);
    testing_support::writePcx("alkukuva.pcx", 320, 200, pixels, palette8bit);

    const std::string script =
        "idle\ndump title.dump\nkey Space\n"
        // the notice of the missing score file
        "idle\nkey Enter\n"
        // quit from the main menu
        "idle\nkey Esc\n" +
        dumps("start", kStartDumps) + "wait " + std::to_string(4 * kSkippedFrames) + "\n" + dumps("loop", kLoopDumps) +
        "key Up\nwait 4\nkey a\nwait 4\ndump late.dump\n"
        // z comes while the last frame of the credits is on
        "key Enter\nwait 4\nkey z\nwait 8\ntext page.txt\nkey x\n";
    const testing_support::ReplayResult result = runReplay(script);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find("ended: status 0"), std::string::npos) << "the last key ends the game\n"
                                                                        << result.output;

    const Dump title = readDump("title.dump");
    EXPECT_TRUE(title.frame == pixels) << "the title picture is on show while the game waits";
    for (int i = 0; i < 768; ++i) ASSERT_EQ(title.palette[i], palette8bit[i] / 4) << "component " << i;

    // The first dump in the credits shows their first frame: every dump
    // before it came at least 4 ticks earlier, and a frame lasts 4 ticks.
    int first = -1;
    for (int i = 0; i < kStartDumps && first < 0; ++i) {
        if (isCredits(readDump("start" + std::to_string(i) + ".dump"))) first = i;
    }
    ASSERT_GE(first, 1) << "the credits must begin after the first start dump";
    const Dump start = readDump("start" + std::to_string(first) + ".dump");
    EXPECT_TRUE(allBackground(start)) << "the first line starts at y 200";
    EXPECT_EQ((std::vector<int>{start.palette[3], start.palette[4], start.palette[5]}), (std::vector<int>{0, 0, 0}));
    for (int i = first; i < kStartDumps; ++i) {
        const int s = credits::scrollOfFrame(i - first);
        EXPECT_EQ(differences(readDump("start" + std::to_string(i) + ".dump"), credits::frameAt(s)), 0) << "s " << s;
    }

    // Each dump is followed by 4 ticks, one frame.
    const int frameOfLoop0 = (kStartDumps - first) + kSkippedFrames;
    ASSERT_LE(frameOfLoop0, 599);
    ASSERT_GE(frameOfLoop0 + kLoopDumps - 1, 602);
    for (int i = 0; i < kLoopDumps; ++i) {
        const int n = frameOfLoop0 + i;
        const Dump d = readDump("loop" + std::to_string(i) + ".dump");
        EXPECT_EQ(differences(d, credits::frameAt(credits::scrollOfFrame(n))), 0) << "frame " << n;
        EXPECT_EQ(allBackground(d), n == 601) << "frame " << n;
    }
    const Dump lastOfCycle = readDump("loop" + std::to_string(600 - frameOfLoop0) + ".dump");
    EXPECT_EQ(testing_support::countIndex(lastOfCycle.frame.data(), 0, 7, 320, 193, credits::kColour), 0)
        << "only the top of \"jne...\" shows";
    EXPECT_GT(testing_support::countIndex(lastOfCycle.frame.data(), 0, 0, 320, 4, credits::kColour), 0);

    // Neither an arrow key nor a letter ends the credits.
    const int lateFrame = frameOfLoop0 + kLoopDumps - 1 + 3;
    const Dump late = readDump("late.dump");
    EXPECT_TRUE(isCredits(late));
    EXPECT_EQ(differences(late, credits::frameAt(credits::scrollOfFrame(lateFrame))), 0);

    // Taken only if the page, having dropped z, was still waiting.
    const std::vector<std::string> page = end_page::splitLines(testing_support::readFile("page.txt"));
    const end_page::Page expected = end_page::expected();
    ASSERT_EQ(page.size(), expected.lines.size());
    for (std::size_t row = 0; row < page.size(); ++row) EXPECT_EQ(page[row], expected.lines[row]) << "row " << row;
}

TEST_F(TitlesReplayTest, MissingTitlePictureEndsTheGameWithStatusOne) {
    const testing_support::ReplayResult result = runReplay("idle\nkey Enter\nidle\n");
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    EXPECT_NE(result.output.find("PCX"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("ended: status 1 at tick 0"), std::string::npos) << result.output;
}

}  // namespace
