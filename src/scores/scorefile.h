// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The high-score table and the format of its file data01.dat, which also
// keeps the settings: the bytes the game writes for a table, and a reader
// that takes bytes and says what they hold. Nothing here touches a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "textfile/linetab.h"

constexpr const char* kScoreFileName = "data01.dat";
// The settings follow the table block.
constexpr int kSoundsLine = 120;
constexpr int kScrollLine = 121;

// The ten entries, best first as the qualifying step keeps them.
struct ScoreTable {
    char nimet[10][9];
    std::int32_t tulokset[10];
    std::int32_t vaikeudet[10];
    std::int32_t ruoat[10];
};

// The table a folder without data01.dat starts with.
void defaultTable(ScoreTable& table);

// The place a score takes by the qualifying rule: the first entry with a
// lower score, or -1 when it beats none (so of two equal scores the one
// entered later stands lower).
int placeFor(const ScoreTable& table, std::int32_t pisteet);
// Puts a result at the place: each entry from there down takes the one
// above it, and the last drops off.
void enterAt(ScoreTable& table, int place, const char* nimi, std::int32_t pisteet, std::int32_t vaikeus);

// True when an entry's numbers are ones this game stores: score = level x
// pieces, or a result that got the one-time bonus of 100, stored as the
// qualifying step stores it.
bool isStoredResult(std::int32_t tulos, std::int32_t vaikeus, std::int32_t ruoat);
// The pieces of a result: its score divided by its level. An edited file can
// hold a level that does not divide (0, or -1 under the lowest score); the
// pieces stay what they were then.
std::int32_t piecesOf(std::int32_t tulos, std::int32_t vaikeus, std::int32_t entiset);

// The line of data01.dat (1-119) that keeps value slot s: 0-79 the names'
// characters, 80-89 the scores, 90-99 the levels, 100-109 the pieces.
int scoreFileLineOf(int paikka);

// The bytes of data01.dat for a table and the two settings.
std::string scoreFileBytes(const ScoreTable& table, int soundsSetting, int menuscrollSetting);

// What a data01.dat holds, read as the game reads it: the table's values
// and the settings lines (-1 where a line is missing). Altered when an entry
// fails the game's check (the values as read are kept: the settings count
// even then); Short when only lines the check does not need are missing.
struct ScoreFileContents {
    Verdict verdict = Verdict::Missing;
    ScoreTable table{};
    std::int32_t sounds = -1;
    std::int32_t menuscroll = -1;
    // The lines wanted and not found, in the order they were read.
    std::vector<int> missingLines;
};
// Bytes as readTextFile gives them; nothing for a missing file. Uses the
// shared line table, draws and ends nothing.
ScoreFileContents readScoreFile(std::optional<std::string> bytes);
