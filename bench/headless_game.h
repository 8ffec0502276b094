// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the benchmarks' games on the headless machine start from, and the
// way they steer.
#pragma once

#include <cstdint>
#include <cstring>

#include <functional>

#include "display/screen.h"
#include "game/peli.h"
#include "game/state.h"
#include "game/worm.h"
#include "platform/headless/backend.h"
#include "settings/settings.h"
#include "timing/keys.h"

// A machine as a run starts it (its wall clock at the second given), the
// colour roles the drawing uses, a plain shell picture behind the field,
// sound on.
inline void setUpMachine(std::int64_t epoch = headless::kDefaultEpoch) {
    headless::reset(epoch);
    paletti[kWormColour] = 1;
    paletti[kPanelColour] = 10;
    paletti[kTextColour] = 20;
    std::memset(kuva, 5, sizeof kuva);
    std::memcpy(dblbuf, kuva, sizeof dblbuf);
    sounds = 1;
}

// Round a cycle through every cell of the field.
inline int cycleDirection(int column, int row) {
    if (row == kLastRow) return column < kLastColumn ? kRight : kUp;
    if (column == kLastColumn) return row > kFirstRow ? kUp : kLeft;
    if (column == kFirstColumn) return kDown;
    if ((kLastColumn - 1 - column) % 2 == 0) return row < kLastRow - 1 ? kDown : kLeft;
    return row > kFirstRow ? kUp : kLeft;
}

// Plays the game round the field for steps steps, then straight on into a
// wall, until it ends; eachWait sees every wait of the machine first.
inline void playRoundTheField(GameState& game, int steps, const std::function<void()>& eachWait = {}) {
    int seen = headless::framesPresented();
    headless::setDriver([&](headless::Wait) {
        if (eachWait) eachWait();
        if (headless::framesPresented() != seen) {
            seen = headless::framesPresented();
            if (seen < steps) {
                const int direction = cycleDirection(game.worm.x[0], game.worm.y[0]);
                if (direction != game.suunta) headless::queueExtended(direction);
            }
        }
        headless::advanceTick();
    });
    while (peli(game) != 1) game.suunta = 0;
    headless::setDriver(nullptr);
}
