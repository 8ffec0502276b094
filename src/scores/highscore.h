// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The high-score table and its file data01.dat, which also keeps the settings.
#pragma once

#include <cstdint>

class highScore {
public:
    char nimet[10][9];
    std::int32_t tulokset[10];
    std::int32_t vaikeudet[10];
    std::int32_t ruoat[10];

    // Reads data01.dat, or takes the default table after a notice.
    highScore();
    ~highScore() = default;
};

void tallenna(const highScore& table);
void lataaasetukset();

// True when an entry's numbers are ones this game stores: score = level x
// pieces, or a result that got the one-time bonus of 100, stored as the
// qualifying step stores it.
bool isStoredResult(std::int32_t tulos, std::int32_t vaikeus, std::int32_t ruoat);
// The pieces of a result: its score divided by its level. An edited file can
// hold a level that does not divide (0, or -1 under the lowest score); the
// pieces stay what they were then.
std::int32_t piecesOf(std::int32_t tulos, std::int32_t vaikeus, std::int32_t entiset);
