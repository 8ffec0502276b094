// The main menu and the sliding transitions every screen follows.
#pragma once

#include "frame/kiru.h"

// 1 when screens slide in and out.
extern int menuscroll;

// Returns the chosen item, 1-7, or 99 for Esc; never 1 while peliloppu is 1.
int valikko(int peliloppu, kiruluokka& worm, int& ruokax, int& ruokay);
void valikkoTULO(int colour, kiruluokka& worm, int& ruokax, int& ruokay);
void valikkoMENO(int colour, kiruluokka& worm, int& ruokax, int& ruokay);
