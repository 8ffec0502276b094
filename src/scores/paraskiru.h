// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The best worm, kept in kiru.dat.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/kiru.h"
#include "textfile/linetab.h"

constexpr const char* kBestWormFileName = "kiru.dat";

// What a kiru.dat holds, read as the game reads it: each segment's column
// and row (where a line is missing, the segment keeps what it held: 0, an
// empty one). Short with the lines missing; nothing is ever altered.
struct BestWormContents {
    Verdict verdict = Verdict::Missing;
    kiruluokka worm;
    std::vector<int> missingLines;
};
// Bytes as readTextFile gives them; nothing for a missing file. Uses the
// shared line table, draws and ends nothing.
BestWormContents readBestWorm(std::optional<std::string> bytes);

void tallennakiru(const kiruluokka& worm);
// F1: the best worm with its food on its head, until a key: the first
// place's worm after its last step when that entry's replay proves, else
// kiru.dat's (a file of too many lines ends the run; each missing line is
// said).
void naytaparaskiru();
