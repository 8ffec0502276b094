// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The worm's movement, growth and drawing.
#pragma once

#include "game/kiru.h"
#include "game/state.h"

// Steps taken in the current run of the game loop; the first step is not
// tested for collisions, unless the head already lies beyond the field.
extern int alku;
// alku as a run starts.
void resetSteps();

void nollaakiru(kiruluokka& worm);
// One step in suunta: 0 when the worm moved, 1 when the step was blocked.
int laskekiru(kiruluokka& worm, int& suunta, int& vanhasuunta);
// Whether the head moved one step in suunta would land on the body
// (segments 2 and on).
bool wouldHitBody(const kiruluokka& worm, int suunta);
// Draws every segment in use and the food into dblbuf.
void piirrakiru(const GameState& game);
