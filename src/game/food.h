// Food and scoring.
#pragma once

#include "frame/kiru.h"

void osuikoruokaan(kiruluokka& worm, int& ruokax, int& ruokay, int& pisteet, int& vaikeus);
void ruoanpaikka(kiruluokka& worm, int& ruokax, int& ruokay);
