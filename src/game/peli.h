// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game loop.
#pragma once

#include "game/kiru.h"
#include "game/state.h"

// What "Uusi peli" puts back before a game: the food in its first cell, no
// score, both directions right, the worm as it starts.
void resetForNewGame(GameState& game);
// Plays until two steps in a row are blocked (returns 1) or Esc (returns 0).
int peli(GameState& game);
// The step length in ticks: 75 at level 1 down to 11 at level 9.
int stepTicks(int vaikeus);
// Erases the tail's cell with its margin.
void piirraruutu(const kiruluokka& worm);
