// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The shell selection screen.
#pragma once

#include "game/state.h"
#include "shells/kuoriluokka.h"

void kuoret(const GameState& game);
void kuoretTULO(const kuoriluokka& k, int first);
void kuoretMENO(const kuoriluokka& k, const GameState& game, int first);
void kirjoitakuoret(const kuoriluokka& k, int y, int first);
void nuoliylos();
void nuolialas();
