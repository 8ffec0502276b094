// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The high-score table and its file data01.dat, which also keeps the settings.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "scores/replay.h"

class highScore {
public:
    char nimet[10][9];
    std::int32_t tulokset[10];
    std::int32_t vaikeudet[10];
    std::int32_t ruoat[10];
    // The replays the table's entries may have: those of data01.rpl, the
    // newest first as results are entered; the writer keeps those that
    // belong to an entry.
    std::vector<replay::Replay> replays = replay::readFolder();
    // The game that has just ended, until its result is entered (nameNewGame).
    std::optional<replay::Replay> newGame;

    // Reads data01.dat, or takes the default table after a notice.
    highScore();
    ~highScore() = default;
};

// Writes data01.dat and, beside it, data01.rpl.
void tallenna(const highScore& table);
void lataaasetukset();

// True when an entry's numbers are ones this game stores: score = level x
// pieces, or a result that got the one-time bonus of 100, stored as the
// qualifying step stores it.
bool kelpaakoTulos(std::int32_t tulos, std::int32_t vaikeus, std::int32_t ruoat);
// The pieces of a result: its score divided by its level. An edited file can
// hold a level that does not divide (0, or -1 under the lowest score); the
// pieces stay what they were then.
std::int32_t laskeRuoat(std::int32_t tulos, std::int32_t vaikeus, std::int32_t entiset);

// The line of data01.dat (1-119) that keeps value slot s: 0-79 the names'
// characters, 80-89 the scores, 90-99 the levels, 100-109 the pieces.
int taulukonRivi(int paikka);
// Gives the game that has just ended the name its result is entered under,
// making it the first candidate for the table's entries.
void nameNewGame(highScore& table, const char* nimi8);
