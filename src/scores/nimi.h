// Qualifying for the table and the name entry.
#pragma once

#include "frame/kiru.h"
#include "scores/highscore.h"

// 1 when the score entered the table.
int paasikolistalle(highScore& table, int& pisteet, int& vaikeus, kiruluokka& worm, int& ruokax,
                    int& ruokay);
void lisaalistalle(int place, highScore& table, int& pisteet, int& vaikeus, kiruluokka& worm,
                   int& ruokax, int& ruokay);
// What a quit saves (the window closed, a stop signal): the table, with the
// result of a name box still open entered under the name typed so far.
void saveAtQuit(highScore& table);
void nimiboxiTULO(kiruluokka& worm, int& ruokax, int& ruokay);
void nimiboxiMENO(kiruluokka& worm, int& ruokax, int& ruokay);
