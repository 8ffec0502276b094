// The high-score list screen.
#pragma once

#include "frame/kiru.h"
#include "scores/highscore.h"

void enkkalista(highScore& table, int& vaikeus, kiruluokka& worm, int& ruokax, int& ruokay);
void kirjoitalista(highScore& table, int y);
void enkkalistaTULO(highScore& table, kiruluokka& worm, int& ruokax, int& ruokay);
void enkkalistaMENO(highScore& table, kiruluokka& worm, int& ruokax, int& ruokay);
