// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The main menu: its items, the menu screen, and its slide in and out.
#pragma once

#include "game/state.h"

// The menu's items in their order on the panel, and Esc.
enum class MenuChoice {
    Jatka = 1,
    UusiPeli,
    Vaikeusaste,
    Ennatykset,
    Asetukset,
    Kuoret,
    Lopeta,
    Esc = 99,
};

// Returns the chosen item; never Jatka while there is no game to continue.
MenuChoice valikko(const GameState& game);
void valikkoTULO(int colour, const GameState& game);
void valikkoMENO(int colour, const GameState& game);
