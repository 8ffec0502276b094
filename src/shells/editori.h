// The palette editor.
#pragma once

#include "frame/kiru.h"

void editoipaletti(const char* shell, kiruluokka& worm, int& ruokax, int& ruokay);
void editoipalettiTULO(kiruluokka& worm, int& ruokax, int& ruokay);
void editoipalettiMENO(kiruluokka& worm, int& ruokax, int& ruokay);
