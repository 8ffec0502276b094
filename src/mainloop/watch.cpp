// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "mainloop/watch.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/programs.h"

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

void nothingToWatch() { std::fprintf(stderr, "dodiruda: there is nothing to watch yet\n"); }

}  // namespace

int bestToWatch() {
    const std::optional<replay::FolderReplays> kept = replay::folderReplays();
    for (int entry = 1; kept && entry <= 10; ++entry) {
        const int match = kept->match[entry - 1];
        if (match >= 0 && replay::proveOnce(kept->replays[match]).ok) return entry;
    }
    return 0;
}

std::optional<int> entryToWatch(int asked) {
    if (asked == cli::kWatchBest) {
        const int best = bestToWatch();
        if (best == 0) {
            nothingToWatch();
            return std::nullopt;
        }
        return best;
    }
    const std::optional<replay::FolderReplays> kept = replay::folderReplays();
    const int match = kept && asked >= 1 && asked <= 10 ? kept->match[asked - 1] : -1;
    if (match < 0) {
        std::fprintf(stderr, "dodiruda: table entry %d has no replay to watch\n", asked);
        return std::nullopt;
    }
    const replay::Proof proof = replay::proveOnce(kept->replays[match]);
    if (proof.ok) return asked;
    std::fprintf(stderr, "dodiruda: table entry %d cannot be watched: its replay does not replay: %s\n", asked,
                 proof.reason.c_str());
    return std::nullopt;
}

namespace {

// The replay of the entry entryToWatch gives for what was asked.
std::optional<replay::Replay> replayToWatch(int asked) {
    const std::optional<int> entry = entryToWatch(asked);
    if (!entry) return std::nullopt;
    std::optional<replay::FolderReplays> kept = replay::folderReplays();
    if (!kept || kept->match[*entry - 1] < 0) return std::nullopt;
    return std::move(kept->replays[kept->match[*entry - 1]]);
}

}  // namespace

bool canWatch(int entry) { return replayToWatch(entry).has_value(); }
int dodirudaWatch(int entry) {
    const std::optional<replay::Replay> replay = replayToWatch(entry);
    return replay ? watchReplay(*replay) : 1;
}

int watchReplay(const replay::Replay& replay) {
    platform::setGraphicsMode();
    lataafontti();
    lataakuva();
    restoreSavedSettings();
    piirrakuva(0, 0, 0, 0, 320, 200);
    drawScoreBox("0");
    presentFrame();

    GameState game;
    Viewer viewer(replay);
    replay::startGame(game, replay.level, &viewer);
    // Proven as it was picked where it comes from the folder; should another
    // game have changed the folder between, or where it comes from elsewhere,
    // one that does not replay stops where it goes astray, and says why.
    if (!replay::playGame(game, viewer)) {
        std::fprintf(stderr, "dodiruda: the replay does not replay: %s\n", viewer.reason().c_str());
    }
    // The last frame stays until the viewer ends it.
    while (nappis() != kEsc) {
    }
    return 0;
}
