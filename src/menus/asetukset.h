// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The settings screen: sound effects and menu sliding.
#pragma once

#include "game/state.h"

void asetukset(const GameState& game);
void asetuksetTULO();
void asetuksetMENO(const GameState& game);
