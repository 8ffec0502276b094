// The difficulty screen.
#pragma once

#include "frame/kiru.h"

// 1 when a level was confirmed with Enter, 0 when left with Esc.
int vaikeusaste(int& vaikeus, kiruluokka& worm, int& ruokax, int& ruokay);
void vaikeusasteTULO(int& vaikeus, kiruluokka& worm, int& ruokax, int& ruokay);
void vaikeusasteMENO(int& vaikeus, kiruluokka& worm, int& ruokax, int& ruokay);
