// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The main menu: its items, the menu screen, its panel and its slide in
// and out.
#pragma once

#include "game/state.h"

// The codes the menu returns: its items in their order on the panel, and Esc.
enum class MenuChoice { Jatka = 1, UusiPeli, Vaikeusaste, Ennatykset, Asetukset, Kuoret, Lopeta, Esc = 99 };

// The panel with the seven items at x, as it slides, "Jatka" in jatkaColour.
void drawMenuPanel(int x, int jatkaColour);
// The panel in its place with the cursor bar on an item, as the menu shows it.
void drawMenu(MenuChoice cursor, int jatkaColour);

// Returns the chosen item; never Jatka while there is no game to continue.
MenuChoice valikko(const GameState& game);
void valikkoTULO(int colour, const GameState& game);
void valikkoMENO(int colour, const GameState& game);
