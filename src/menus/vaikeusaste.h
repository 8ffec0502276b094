// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The difficulty screen.
#pragma once

#include "game/state.h"

// 1 when a level was confirmed with Enter, 0 when left with Esc.
// Confirming also puts the start worm in place.
int vaikeusaste(GameState& game);
void vaikeusasteTULO(int vaikeus);
void vaikeusasteMENO(const GameState& game);
