// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game's table as a run keeps it, and the folder's save: the table,
// the replays of its games and the best worm, written together under one
// lock, in that order.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "files/lock.h"
#include "game/kiru.h"
#include "scores/replay.h"
#include "scores/scorefile.h"
#include "settings/settings.h"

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
    // The start of a run: reads data01.dat and acts on what its reader
    // says: the notice of each missing line, the notice of a missing or
    // altered file and the default table, or the end of the run for a file
    // of too many lines. The same read takes the settings lines, which
    // lataaasetukset then applies; the replays of data01.rpl come too.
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
    std::vector<replay::Replay> replays;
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

// Enters a result of this game at the place, in the table and its journal.
void enterResult(highScore& table, int place, const char* nimi, std::int32_t pisteet, std::int32_t vaikeus,
                 const kiruluokka& worm);

// --- two games on one folder ----------------------------------------------
//
// Every write of data01.dat happens under the folder's lock (FolderLock),
// waited for a few seconds at most: the file is read again, this game's
// journal is entered into the table it now holds, and that is written (and
// kiru.dat, when this game's result is the first place of it). A result
// entered in one game is so never undone by another. Another file written
// with the table (the replays of its games) is written under the same lock
// and matched to the merged table by MergedScores::places.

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

// Saves the table: under the lock, merged, data01.dat written, then the
// replays of its games that prove (replay::proveOnce), then kiru.dat when data01.dat was written and one of
// the journal's results is the merged table's first place. The
// table becomes the merged one, so the list shows it; the journal is cleared
// once data01.dat is written, and kept for the next write when it is not.
// True when data01.dat was written.
bool saveScores(highScore& table);

// Gives the game that has just ended the name its result is entered under,
// making it the first candidate for the table's entries.
void nameNewGame(highScore& table, const char* nimi8);

namespace replay {

// The replays to keep with a table about to be written: for each entry in
// table order, the first candidate not taken yet that belongs to it, as long
// as the file stays within its bounds; an entry without one has none.
std::vector<Replay> keepMatching(const ScoreTable& table, const std::vector<Replay>& candidates);
// Writes data01.rpl through the safe writer with the replays of the table
// that candidates holds (keepMatching), and returns them; writes nothing when
// there is none and no file to replace.
std::vector<Replay> writeFolder(const ScoreTable& table, const std::vector<Replay>& candidates);

}  // namespace replay
