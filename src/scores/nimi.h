// Qualifying for the table and the name entry.
#pragma once

#include "game/state.h"
#include "scores/highscore.h"

// 1 when the score entered the table.
int paasikolistalle(highScore& table, const GameState& game);
void lisaalistalle(int place, highScore& table, const GameState& game);
void nimiboxiTULO(const GameState& game);
void nimiboxiMENO(const GameState& game);
