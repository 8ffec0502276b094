// The main menu and the sliding transitions every screen follows.
#pragma once

#include "game/state.h"

// 1 when screens slide in and out.
extern int menuscroll;

// Returns the chosen item, 1-7, or 99 for Esc; never 1 while there is no
// game to continue.
int valikko(const GameState& game);
void valikkoTULO(int colour, const GameState& game);
void valikkoMENO(int colour, const GameState& game);
