// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A game as a player meets it, through the replay runner: the pace of the
// steps, eating and its beep, Esc and "Jatka", the refused "Jatka", the
// untested first step after resuming, and the settings screen's switches.
// What the main loop itself does between the screens is in tests/mainloop/.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/kiru.h"
#include "support/play_replay.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;
using namespace testing_support::colour;

TEST_F(PlayReplay, EatingBeepsForOneStepOfTheLevel) {
    const auto run = runReplay(start() + toTheFirstFood(11) + "dump eaten.dump\nwait 11\nkey Esc\nidle\n",
                               "--speaker-log speaker.txt");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const auto changes = speaker("speaker.txt");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].second, 1000);
    EXPECT_EQ(changes[1].second, 0);
    EXPECT_EQ(changes[1].first - changes[0].first, 11);
    const Dump eaten = readDump("eaten.dump");
    EXPECT_TRUE(painted(eaten, 12, 7));
    EXPECT_TRUE(painted(eaten, 14, 7));
    EXPECT_TRUE(painted(eaten, 14, 11));
    // The score box shows the level's points: one digit beside nothing.
    EXPECT_EQ(eaten.at(10, 23), kText);
    EXPECT_EQ(eaten.at(30, 23), kPanel);
}

TEST_F(PlayReplay, AtLevelOneAStepTakes75Ticks) {
    const auto run = runReplay(start() +
                                   replayKeys({"Down", "Down", "Enter", "Left", "Left", "Left", "Left", "Left", "Left",
                                               "Left", "Left", "Enter"}) +
                                   toTheFirstFood(75) + "wait 75\nkey Esc\nidle\n",
                               "--speaker-log speaker.txt");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const auto changes = speaker("speaker.txt");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].first - changes[0].first, 75);
}

TEST_F(PlayReplay, EscThenJatkaResumesTheSameWormAfterAKey) {
    const auto run = runReplay(start() + "dump fresh.dump\n" + replayKeys({"Enter", "Down"}) + "key Enter\nwait 74\n" +
                               replayKeys({"Esc"}) + "dump menu.dump\n" + replayKeys({"Enter"}) + "dump paused.dump\n" +
                               "wait 50\ndump still.dump\nkey Up\nwait 5\ndump resumed.dump\nkey Esc\nidle\n");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // Nothing to continue at first: "Jatka" passive, and Enter on it stays.
    EXPECT_EQ(jatkaColour(readDump("fresh.dump")), kPassive);
    const Dump menu = readDump("menu.dump");
    EXPECT_EQ(jatkaColour(menu), kText);
    // The worm, right of the menu panel, is where Esc left it, and stays
    // there until a key.
    const Dump paused = readDump("paused.dump");
    EXPECT_TRUE(sameRegion(menu, paused, 105, 55, 134, 88));
    EXPECT_TRUE(sameRegion(paused, readDump("still.dump"), 0, 0, 320, 200));
    int head = 0;
    for (int column = 2; column <= 21; ++column) {
        if (painted(paused, column, 12)) head = column;
    }
    ASSERT_GT(head, 13);
    const Dump resumed = readDump("resumed.dump");
    EXPECT_TRUE(painted(resumed, head, 11));
    EXPECT_FALSE(painted(resumed, head + 1, 12));
}

TEST_F(PlayReplay, ConfirmingADifficultyRefusesJatkaAndEscKeepsIt) {
    const auto run = runReplay(start() + replayKeys({"Down"}) + "key Enter\nwait 74\n" +
                               replayKeys({"Esc", "Down", "Down", "Enter", "Esc"}) + "dump kept.dump\n" +
                               replayKeys({"Down", "Down", "Enter", "Enter"}) + "dump refused.dump\n" +
                               replayKeys({"Enter"}) + "dump stays.dump\n");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(jatkaColour(readDump("kept.dump")), kText);
    const Dump refused = readDump("refused.dump");
    EXPECT_EQ(jatkaColour(refused), kPassive);
    // The confirmed level wiped the field and put the worm back at its start.
    EXPECT_TRUE(painted(readDump("kept.dump"), 16, 12));
    for (int column = 6; column <= 13; ++column) EXPECT_TRUE(painted(refused, column, 12)) << column;
    for (int column = 14; column <= 16; ++column) EXPECT_FALSE(painted(refused, column, 12)) << column;
    EXPECT_TRUE(sameRegion(refused, readDump("stays.dump"), 0, 0, 320, 200));
}

// Esc in the grace step at the wall, then "Jatka" with Right: the first
// step is not tested, the head goes one cell beyond the frame, and the two
// steps after end the game.
TEST_F(PlayReplay, ResumingIntoTheWallGoesBeyondTheFrameThenEnds) {
    const auto run = runReplay(start() + "key Down\nidle\nkey Enter\nwait " + std::to_string(44 + 7 * 11 + 5) +
                               "\nkey Esc\nidle\ndump menu.dump\n" + replayKeys({"Enter"}) +
                               "key Right\nwait 5\ndump beyond.dump\nwait 11\ndump blocked.dump\nwait 11\n"
                               "idle\ndump after.dump\n");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(painted(readDump("menu.dump"), 21, 12));
    const Dump beyond = readDump("beyond.dump");
    EXPECT_EQ(beyond.at(cellX(22), cellY(12)), kWorm);
    EXPECT_EQ(cellX(22), 240);
    EXPECT_TRUE(sameRegion(beyond, readDump("blocked.dump"), 0, 0, 320, 200));
    // The game is over: nothing to continue.
    EXPECT_EQ(jatkaColour(readDump("after.dump")), kPassive);
}

TEST_F(PlayReplay, SlidingSwitchedOffLeavesTheSettingsAtOnce) {
    // Right after each key the next frame already is the screen at rest.
    const auto run = runReplay(start() + replayKeys({"Down", "Down", "Down", "Down", "Enter", "Down", "Enter"}) +
                               "key Esc\ndump at-once.dump\nidle\n" + replayKeys({"Down", "Down", "Down", "Down"}) +
                               "key Enter\ndump settings.dump\nidle\n" + replayKeys({"Down", "Enter"}) +
                               "key Esc\ndump sliding.dump\nidle\n");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const Dump atOnce = readDump("at-once.dump");
    EXPECT_EQ(atOnce.at(9, 89), kCursor);
    EXPECT_EQ(atOnce.at(150, 150), kShell);
    const Dump settings = readDump("settings.dump");
    EXPECT_EQ(settings.at(12, 107), kCursor);
    EXPECT_EQ(settings.at(11, 107), kPanel);
    // "Päällä" for the sounds, "Poissa" for the sliding.
    EXPECT_FALSE(sameText(settings, 150, 110, settings, 150, 125));
    // Switched back on, the same screen already slides out.
    const Dump sliding = readDump("sliding.dump");
    EXPECT_EQ(sliding.at(150, 150), kPanel);
    EXPECT_NE(sliding.at(9, 89), kCursor);
}

TEST_F(PlayReplay, AGameOverWithoutAPlaceInTheTableGoesStraightBackToTheMenu) {
    // No food: 0 points beat none of the default table's entries.
    const auto run = runReplay(start() + kNewGameToItsEnd + "dump over.dump\n");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const Dump over = readDump("over.dump");
    // The menu at rest, no name box, and nothing to continue.
    EXPECT_EQ(over.at(5, 190), kPanel);
    EXPECT_EQ(over.at(150, 75), kShell);
    EXPECT_EQ(jatkaColour(over), kPassive);
    // The dead worm stays on the field, its head at the wall.
    EXPECT_TRUE(painted(over, 21, 12));
}

}  // namespace
