// The settings screen: sound effects and menu sliding.
#pragma once

#include "frame/kiru.h"

void asetukset(kiruluokka& worm, int& ruokax, int& ruokay);
void asetuksetTULO(kiruluokka& worm, int& ruokax, int& ruokay);
void asetuksetMENO(kiruluokka& worm, int& ruokax, int& ruokay);
