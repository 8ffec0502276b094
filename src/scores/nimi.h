// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Qualifying for the table and the name entry.
#pragma once

#include "game/state.h"
#include "scores/highscore.h"

// 1 when the score entered the table.
int paasikolistalle(highScore& table, const GameState& game);
void lisaalistalle(int place, highScore& table, const GameState& game);
// What a quit saves (the window closed, a stop signal): the table as it
// stands. While the name box is open its own quit hook enters the result
// under the name typed so far instead, and saves that.
void saveAtQuit(highScore& table);
void nimiboxiTULO(const GameState& game);
void nimiboxiMENO(const GameState& game);
