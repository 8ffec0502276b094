// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "mainloop/watch.h"

#include <cstdio>

#include "display/font.h"
#include "display/screen.h"
#include "game/food.h"
#include "platform/platform.h"
#include "scores/highscore.h"
#include "scores/proof.h"
#include "scores/replay.h"
#include "shells/kuoriluokka.h"
#include "timing/keys.h"

namespace {

using platform::key::kRight;
using platform::key::kSpace;

// The replay's keys and seconds for the game, and the viewer's own keys
// between its steps.
class Viewer : public replay::Playback {
public:
    using Playback::Playback;

protected:
    // Reads the viewer's keys, not the game's: Esc, Space and Right act here, before the step.
    // While paused_ is set the loop does not end, which holds back the step; when the game is
    // running it only empties the keys already waiting.
    void beforeStep() override {
        // Ends a single step: Right cleared paused_ to let one step through, and the next call
        // sets it again. Paused before step 5, Right plays step 5 and the game is held before step
        // 6.
        if (oneStep_) {
            oneStep_ = false;
            paused_ = true;
        }
        while (paused_ || platform::keyWaiting()) {
            const int key = nappis2();
            // Ends the program from inside the running game, with the same status 0 that
            // dodirudaWatch returns after a game watched to its end.
            if (key == kEsc) platform::exitProgram(0);
            if (key == kSpace) {
                paused_ = !paused_;
                // A beep does not go on through the pause.
                if (paused_) soundOff();
            } else if (key == kRight && paused_) {
                paused_ = false;
                oneStep_ = true;
            }
        }
    }

private:
    bool paused_ = false;
    bool oneStep_ = false;
};

// The entry must be 1 to 10, since entry - 1 is used as an index without a check here. A table
// that cannot be read, a table that does not parse and an entry without a match all give nullopt;
// the text in error is dropped.
std::optional<replay::Replay> replayOf(int entry) {
    std::string error;
    const std::optional<std::string> table = replay::readSmallFile("data01.dat", replay::kMaxTableBytes);
    if (!table) return std::nullopt;
    const std::optional<replay::Entries> entries = replay::readTable(*table, error);
    if (!entries) return std::nullopt;
    std::vector<replay::Replay> replays = replay::readFolder();
    const int match = replay::matchEntries(*entries, replays)[entry - 1];
    if (match < 0) return std::nullopt;
    return std::move(replays[match]);
}

// The range is tested before replayOf, so entry 0 or 11 gets the same message as an entry without
// a replay.
std::optional<replay::Replay> replayToWatch(int entry) {
    std::optional<replay::Replay> replay = entry >= 1 && entry <= 10 ? replayOf(entry) : std::nullopt;
    if (!replay) std::fprintf(stderr, "dodiruda: table entry %d has no replay to watch\n", entry);
    return replay;
}

}  // namespace

bool canWatch(int entry) { return replayToWatch(entry).has_value(); }

int dodirudaWatch(int entry) {
    // Looked up before the graphics mode is set, so that an entry without a replay returns 1 with
    // no window opened.
    const std::optional<replay::Replay> replay = replayToWatch(entry);
    if (!replay) return 1;
    platform::setGraphicsMode();
    lataafontti();
    lataakuva();
    restoreSavedSettings();
    piirrakuva(0, 0, 0, 0, 320, 200);
    drawScoreBox("0");
    presentFrame();

    GameState game;
    Viewer viewer(*replay);
    replay::startGame(game, replay->level, &viewer);
    replay::playGame(game, viewer);
    // The last frame stays until the viewer ends it.
    while (nappis() != kEsc) {
    }
    return 0;
}
