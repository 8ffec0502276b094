// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The state of a game: what the main loop keeps for the whole run and every
// screen that slides over the play field draws again beneath it.
#pragma once

#include "game/kiru.h"
#include "game/tape.h"

struct GameState {
    kiruluokka worm;
    int ruokax = 12;
    int ruokay = 7;
    int pisteet = 0;
    // The direction of the next step; 0 while a resumed game waits for a key.
    int suunta = kRight;
    // The direction of the last step taken.
    int vanhasuunta = kRight;
    int vaikeus = 9;
    // True while there is no interrupted game that "Jatka" could continue.
    bool peliloppu = true;
    // Where the game loop and the food placement read what decides the game
    // (keys, seconds); none reads the machine directly.
    GameTape* tape = nullptr;
    // Whether the steps are drawn. Nothing of the game's rules reads a pixel,
    // so a game played only for its outcome (a replay proved) draws nothing.
    bool drawn = true;
};
