// Qualifying for the table and the name entry.
#pragma once

#include "frame/kiru.h"
#include "scores/highscore.h"

// 1 when the score entered the table.
int paasikolistalle(highScore& table, int& pisteet, int& vaikeus, kiruluokka& worm, int& ruokax,
                    int& ruokay);
void lisaalistalle(int place, highScore& table, int& pisteet, int& vaikeus, kiruluokka& worm,
                   int& ruokax, int& ruokay);
void nimiboxiTULO(kiruluokka& worm, int& ruokax, int& ruokay);
void nimiboxiMENO(kiruluokka& worm, int& ruokax, int& ruokay);
