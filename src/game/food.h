// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Food and scoring.
#pragma once

#include <string_view>

#include "game/state.h"

// The food step: when the head is on the food, scores, beeps, grows the worm
// and places new food.
void osuikoruokaan(GameState& game);
// Places the food on a cell the worm leaves free.
void ruoanpaikka(GameState& game);

// The score box in the top left corner: the box, the label and the number
// (none when it is empty).
void drawScoreBox(std::string_view luku);
