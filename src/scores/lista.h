// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The high-score list screen.
#pragma once

#include "game/state.h"
#include "scores/highscore.h"

void enkkalista(const highScore& table, const GameState& game);
void kirjoitalista(const highScore& table, int y);
void enkkalistaTULO(const highScore& table, const GameState& game);
void enkkalistaMENO(const highScore& table, const GameState& game);
