// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The main loop between the screens, through the replay runner: what "Uusi
// peli" puts back after a game that changed it, and the orderly end that
// Lopeta and Esc both take.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "support/play_replay.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;
using namespace testing_support::colour;

using MainLoop = PlayReplay;

// The play field inside its frame, and the score box.
constexpr int kFieldX = 79, kFieldY = 55, kFieldW = 160, kFieldH = 87;
constexpr int kScoreX = 4, kScoreY = 4, kScoreW = 70, kScoreH = 35;
// From the menu's Enter to just after a new game's first step, with Left
// pressed during the slide: the first step takes it as a reversal and
// carries on the way the new game heads, right.
constexpr const char* kNewGameFirstStep = "key Down\nidle\nkey Enter\nwait 20\nkey Left\nwait 29\n";

TEST_F(MainLoop, ANewGameAfterOneThatAteStartsAfresh) {
    // A first game that eats, turns down and is left with Esc: the worm
    // longer and elsewhere, the food moved, points scored, both directions
    // down, so that a new game that kept either would step down off the field.
    const auto run = runReplay(
        start() + toTheFirstFood(11) + "dump eaten.dump\nkey Down\nwait 11\nkey Esc\n" + "idle\ndump paused.dump\n" +
        kNewGameFirstStep + "dump fresh.dump\n" +
        "key Up\nwait 55\nkey Left\nwait 22\ndump eaten_again.dump\nkey Down\nwait 11\n" +
        "key Esc\nidle\nkey Down\nidle\nkey Enter\nwait 49\ndump untouched.dump\nkey Esc\nidle\n");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const Dump paused = readDump("paused.dump");
    EXPECT_EQ(jatkaColour(paused), kText);
    ASSERT_NE(foodCell(paused), std::pair(12, 7));
    // A game that never had one before it, at the same step.
    std::filesystem::create_directory("first");
    std::filesystem::current_path("first");
    writePictures();
    const auto first = runReplay(start() + kNewGameFirstStep + "dump first.dump\n");
    ASSERT_EQ(first.exitStatus, 0) << first.output;
    const Dump never = readDump("first.dump");
    std::filesystem::current_path("..");

    // The field as a first game's: the start worm heading right (the old
    // game's direction gone, the reversal undone as the first game's), the
    // food at 12, 7, nothing left of the old worm.
    const Dump fresh = readDump("fresh.dump");
    EXPECT_TRUE(sameRegion(fresh, never, kFieldX, kFieldY, kFieldW, kFieldH));
    for (int column = 7; column <= 14; ++column) EXPECT_TRUE(painted(fresh, column, 12)) << column;
    EXPECT_EQ(foodCell(fresh), std::pair(12, 7));
    // The points start from 0 again: the first food scores as it did in the
    // first game.
    EXPECT_TRUE(sameRegion(readDump("eaten_again.dump"), readDump("eaten.dump"), kScoreX, kScoreY, kScoreW, kScoreH));
    // Left alone, with no key before its first step, a third game heads
    // right too: the Left above would have hidden a direction kept from the
    // game before.
    EXPECT_TRUE(sameRegion(readDump("untouched.dump"), never, kFieldX, kFieldY, kFieldW, kFieldH));
}

TEST_F(MainLoop, EscInTheMenuQuitsLikeLopeta) {
    const std::string end = "wait 200\nkey Enter\nidle\nkey Enter\nidle\n";
    const auto lopeta = runReplay(start() + replayKeys({"Up"}) + "key Enter\n" + end);
    ASSERT_EQ(lopeta.exitStatus, 0) << lopeta.output;
    EXPECT_NE(lopeta.output.find("ended: status 0"), std::string::npos) << lopeta.output;
    const std::string byLopeta = readFile("data01.dat");
    ASSERT_FALSE(byLopeta.empty());
    std::filesystem::remove("data01.dat");

    const auto esc = runReplay(start() + "key Esc\n" + end);
    ASSERT_EQ(esc.exitStatus, 0) << esc.output;
    EXPECT_NE(esc.output.find("ended: status 0"), std::string::npos) << esc.output;
    EXPECT_EQ(readFile("data01.dat"), byLopeta);
}

}  // namespace
