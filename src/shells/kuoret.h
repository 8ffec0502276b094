// The shell selection screen.
#pragma once

#include "frame/kiru.h"
#include "shells/kuoriluokka.h"

void kuoret(kiruluokka& worm, int& ruokax, int& ruokay, int& pisteet);
void kuoretTULO(kuoriluokka& k, kiruluokka& worm, int& ruokax, int& ruokay, int first);
void kuoretMENO(kuoriluokka& k, kiruluokka& worm, int& ruokax, int& ruokay, int first);
void kirjoitakuoret(kuoriluokka& k, int y, int first);
void nuoliylos();
void nuolialas();
