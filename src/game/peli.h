// The game loop.
#pragma once

#include "frame/kiru.h"

// Plays until two steps in a row are blocked (returns 1) or Esc (returns 0).
int peli(kiruluokka& worm, int& ruokax, int& ruokay, int& pisteet, int& suunta, int& vanhasuunta,
         int& vaikeus);
// Erases the tail's cell with its margin.
void piirraruutu(kiruluokka& worm);
