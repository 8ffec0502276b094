// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The high-score table and its file data01.dat, which also keeps the settings.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "files/lock.h"
#include "game/kiru.h"
#include "scores/replay.h"
#include "settings/settings.h"

// The ten entries, best first as the qualifying step keeps them.
struct ScoreTable {
    char nimet[10][9];
    std::int32_t tulokset[10];
    std::int32_t vaikeudet[10];
    std::int32_t ruoat[10];
};

// A result this game entered since it last wrote data01.dat: the name, the
// score, the level and the worm as the game left it, and the place the
// result holds in the table now (-1 once pushed off it).
struct EnteredResult {
    char nimi[9];
    std::int32_t pisteet;
    std::int32_t vaikeus;
    kiruluokka worm;
    int place;
};

class highScore : public ScoreTable {
public:
    // Reads data01.dat, or takes the default table after a notice. The same
    // read takes the settings lines, which lataaasetukset then applies.
    highScore();
    ~highScore() = default;

    // What this game entered since its last write, oldest first: what its
    // next write enters into the table as the file then holds it.
    std::vector<EnteredResult> journal;
    // Where the folder is a copy of a store (the page's), the results
    // written to the folder that the store has not taken yet: what is
    // entered again when another copy's newer file comes in under them.
    std::vector<EnteredResult> unstored;
    // The settings lines as read (-1 where missing), and whether the file
    // was there to read them from.
    bool settingsRead = false;
    std::int32_t readSounds = -1;
    std::int32_t readMenuscroll = -1;
    // The settings as this game last read or wrote them: one that differs
    // now has been changed in this game, and only then is the file's own
    // value replaced.
    int ownSounds = kSoundsDefault;
    int ownMenuscroll = kMenuscrollDefault;
    // The replays the table's entries may have: those of data01.rpl, the
    // newest first as results are entered; each write keeps those that
    // belong to an entry of the merged table.
    std::vector<replay::Replay> replays = replay::readFolder();
    // The game that has just ended, until its result is entered (nameNewGame).
    std::optional<replay::Replay> newGame;
};

// Writes data01.dat from the table and the settings given (the two globals
// where none are given), as it stands: nothing is merged. True when written.
bool tallenna(const ScoreTable& table, int soundsSetting, int menuscrollSetting);
void tallenna(const highScore& table);
// Sets the settings from what the table's read found, or to the defaults
// where the file was missing.
void lataaasetukset(highScore& table);
// Sets the settings from data01.dat as it stands, read quietly, for a run
// that shows no table (watching a replay).
void restoreSavedSettings();

// The table a folder without data01.dat starts with.
void defaultTable(ScoreTable& table);

// The place a score takes by the qualifying rule: the first entry with a
// lower score, or -1 when it beats none (so of two equal scores the one
// entered later stands lower).
int placeFor(const ScoreTable& table, std::int32_t pisteet);
// Puts a result at the place: each entry from there down takes the one
// above it, and the last drops off.
void enterAt(ScoreTable& table, int place, const char* nimi, std::int32_t pisteet, std::int32_t vaikeus);
// Enters a result of this game at the place, in the table and its journal.
void enterResult(highScore& table, int place, const char* nimi, std::int32_t pisteet, std::int32_t vaikeus,
                 const kiruluokka& worm);

// --- two games on one folder ----------------------------------------------
//
// Every write of data01.dat happens under an exclusive lock on a lock file
// of its own beside it, data01.lck: the file is read again, this game's
// journal is entered into the table it now holds, and that is written (and
// kiru.dat, when this game's result is the first place of it). A result
// entered in one game is so never undone by another. Another file written
// with the table (the replays of its games) is written under the same lock
// and matched to the merged table by MergedScores::places.

// The score file's lock, held for the object's life.
FileLock lockScoreFile();

// What a write under the lock puts in data01.dat.
struct MergedScores {
    ScoreTable table;
    int soundsSetting;
    int menuscrollSetting;
    // Where each result of the journal stands in the table, -1 when it was
    // pushed off or did not qualify.
    std::vector<int> places;
    // Whether the file held a table to keep; when it was missing or failed
    // its check, the game's own table is the one merged into.
    bool fromFile;
};

// Under the score file's lock: data01.dat as it stands now, read without
// notices, with the journal entered into its table in order by the
// qualifying rule, and its settings unless this game changed them. A file
// that is missing or fails its check holds nothing to keep: the game's own
// table (the journal already in it) and settings are taken.
MergedScores mergeScoreFile(const highScore& table);

// Saves the table: under the lock, merged, kiru.dat written when one of the
// journal's results is the merged table's first place, then data01.dat. The
// table becomes the merged one, so the list shows it; the journal is cleared
// once data01.dat is written, and kept for the next write when it is not.
// True when data01.dat was written.
bool saveScores(highScore& table);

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
// Gives the game that has just ended the name its result is entered under,
// making it the first candidate for the table's entries.
void nameNewGame(highScore& table, const char* nimi8);
