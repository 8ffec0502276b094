// Food and scoring.
#pragma once

#include <string_view>

#include "frame/kiru.h"

void osuikoruokaan(kiruluokka& worm, int& ruokax, int& ruokay, int& pisteet, int& vaikeus);
void ruoanpaikka(kiruluokka& worm, int& ruokax, int& ruokay);

// The score box in the top left corner: the box, the label and the number
// (none when it is empty).
void piirraPistelaatikko(std::string_view luku);
