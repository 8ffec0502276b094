// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Proving replays: each is played again by the game's own loop (peli, and
// through it laskekiru and osuikoruokaan) with its keys and seconds, and
// proves its result only when the game it plays is the one it claims, step
// for step. The file is never trusted: any bytes give an answer, within
// bounds of steps, time and memory.
//
// The game runs on whatever machine the program has started, in virtual time
// (platform::runInVirtualTime), so it may prove while a screen runs: it draws
// nothing (no rule reads a pixel), writes no file, and puts back the machine
// and every global of the game it moved.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/state.h"
#include "game/tape.h"
#include "scores/replay.h"
#include "scores/scorefile.h"

namespace replay {

// Steps all the replays of one file may take together.
constexpr std::int64_t kMaxFileSteps = 1000000;

struct Proof {
    int index = 0;  // 1, 2, ... in the file's order
    std::int32_t score = 0;
    std::int32_t level = 0;
    std::int32_t steps = 0;
    std::int32_t version = 0;  // of the replay's format: before 2 its name is outside its hash
    std::string nameBytes;     // the name's 8 bytes as the table keeps them, padding and all
    bool ok = false;
    std::string reason;      // why it does not replay, when not ok
    std::string gameSha256;  // gameSha256 of the replay; empty for one that is not well formed
    // The hex SHA-256 of what the proven game did (identityTrace), the same
    // for every replay of that game whatever its keys, seconds, pauses or
    // name; empty for one that does not prove.
    std::string identity;
    int tableEntry = 0;  // with a table: the entry (1-10) it belongs to, 0 for none
    // The worm's segments (column, row), head first, and the food, after the
    // last step of a proven replay.
    std::vector<std::pair<int, int>> wormAtEnd;
    std::pair<int, int> foodAtEnd{0, 0};
};

// An entry of the table that is no entry of the default table and has no
// replay that proves it.
struct Unproven {
    int entry = 0;  // 1-10
    Entry what;
};

struct Proofs {
    std::string error;  // set when the file is not one of replays, or the table does not read
    std::vector<Proof> replays;
    std::vector<Unproven> unproven;  // with a table only
    bool allOk() const;
};

// Proves every replay of the bytes of a data01.rpl; with the bytes of a
// data01.dat, each must also belong to an entry of that table, matched in
// table order as the game matches them.
Proofs prove(std::string_view replays, const std::optional<std::string_view>& table = std::nullopt);

// The proof of one replay alone (index 1, no table), proven once per run:
// the answer is kept by the replay's hash, a few dozen of them at most.
Proof proveOnce(const Replay& replay);
// The replays of data01.rpl that belong to the entries of data01.dat, as the
// folder holds them now (read without a notice or an end), each entry's
// matched in table order; nothing when the table does not read.
struct FolderReplays {
    std::vector<Replay> replays;
    std::array<int, 10> match{};  // per entry, the index in replays, -1 for none
};
std::optional<FolderReplays> folderReplays();

// What a replay is matched by in each entry of a table.
Entries entriesOf(const ScoreTable& table);
// The entries of a data01.dat's bytes, read as the game reads the file:
// nothing, with the reason, when it is larger than kMaxTableBytes, has more
// lines than the game reads or fails the game's check.
std::optional<Entries> readTable(std::string_view bytes, std::string& error);

// The line --verify prints for a proof, without its line end: N SCORE LEVEL
// STEPS ok "NAME" or N SCORE LEVEL STEPS does not replay: REASON "NAME"; a
// version 1 replay's ok says that its name is not proven.
std::string proofLine(const Proof& proof);
// The line for an entry without a proof: entry N SCORE LEVEL has no replay
// that proves it "NAME".
std::string unprovenLine(const Unproven& unproven);
// A name as UTF-8: code page 437 text, the padding trimmed, bytes below 32
// and 127 as \xNN.
std::string printableName(std::string_view nameBytes);

// What a replay's game feeds the loop: the recorded keys, resumes and
// seconds, step by step, checking that the game reads them where they were
// recorded. On the first fault it stops the game (an Esc in the next step
// read) and keeps the reason.
class Playback : public GameTape {
public:
    explicit Playback(const Replay& replay);

    void stepStarts() override;
    int resumeKey() override;
    bool keyWaiting() override;
    int readKey() override;
    std::int64_t second() override;

    std::int32_t step() const { return step_; }
    bool failed() const { return !reason_.empty(); }
    const std::string& reason() const { return reason_; }
    // Whether a resume was recorded where the game now stands paused.
    bool resumeDue() const;
    // After the game's end: what of the replay was left over.
    void checkEnd(const GameState& game);
    // The game whose steps the trace follows; without one there is none.
    void follow(const GameState& game) { game_ = &game; }
    // What the followed game did, after checkEnd: its level; per step the
    // direction the head moved or "blocked"; the cell of each food placed;
    // its score and food at the end. Keys, seconds and pauses that change
    // none of it leave no mark.
    const std::string& trace() const { return trace_; }

protected:
    // For a viewer that pauses between steps: called before each.
    virtual void beforeStep() {}

private:
    void fail(std::string reason);
    // What the step just taken did, as the trace keeps it.
    void traceStep();

    const Replay& replay_;
    std::string reason_;
    std::int32_t step_ = 0;
    std::size_t key_ = 0;
    std::size_t second_ = 0;
    std::size_t resume_ = 0;
    std::int32_t lastFoodStep_ = 0;
    std::int32_t lastResumeStep_ = 0;
    bool escGiven_ = false;
    const GameState* game_ = nullptr;
    std::string trace_;
    std::pair<int, int> headBefore_{0, 0};
    std::size_t secondsBefore_ = 0;
};

// A new game as "Uusi peli" starts it, at a level, reading through tape.
void startGame(GameState& game, std::int32_t level, GameTape* tape);
// Plays a replay's game to its end through playback, resuming where it was
// resumed; true when it played as recorded (playback says why not).
bool playGame(GameState& game, Playback& playback);

}  // namespace replay
