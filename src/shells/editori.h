// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The palette editor.
#pragma once

#include "game/state.h"

void editoipaletti(const char* shell, const GameState& game);
void editoipalettiTULO();
void editoipalettiMENO(const GameState& game);
