// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The replays of the table's games and their file data01.rpl: what decides
// a game (its level, the wall-clock second of each food placement, the keys
// each step read, each resume), with the name, score and step count of the
// table entry it belongs to. docs/files.md describes the format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/protocol.h"
#include "textfile/linetab.h"

namespace replay {

constexpr const char* kFileName = "data01.rpl";
// The file's first line, before its replays (without its CR LF).
constexpr std::string_view kFileHeader = "dodiruda replays 1";
// The version of a replay written now. From version 2 the end line's hash
// covers the replay's first line and its name too; version 1 still reads.
constexpr int kFormatVersion = 2;
constexpr int kOldestFormatVersion = 1;
// Bounds of the file, of its lines (without the line end) and of one game.
constexpr std::size_t kMaxFileBytes = 128 * 1024;
constexpr int kMaxLines = 63999;
constexpr std::size_t kMaxLineBytes = 80;
constexpr std::int32_t kMaxSteps = 200000;
// Seconds beyond this distance from 0 are no wall clock of a real game.
constexpr std::int64_t kMaxSecond = 1000000000000;

struct Key {
    std::int32_t step = 0;  // steps are counted from 1; a resume's step is the steps taken before it
    std::int32_t code = 0;  // 0-255, as nappis and nappis2 return it
    bool operator==(const Key&) const = default;
};

struct Replay {
    std::int32_t version = kFormatVersion;  // a replay read keeps its own
    std::array<char, 8> name{};             // the bytes of the table's name
    std::int32_t score = 0;
    std::int32_t level = 0;
    std::int32_t steps = 0;
    std::vector<std::int64_t> seconds;
    std::vector<Key> keys;
    std::vector<Key> resumes;
    // Where the food lay when the game ended: the last placement's second
    // shows there.
    std::int32_t foodX = 0;
    std::int32_t foodY = 0;
    bool operator==(const Replay&) const = default;
};

// One replay as read: when error is set, the replay is malformed (what was
// read of its first line is kept for the report).
struct ReadReplay {
    Replay replay;
    std::string error;
};

struct ReadFile {
    // Ok, Altered (not a file of replays) or TooLong (beyond the file's
    // bounds); a replay that is not well formed has an error of its own.
    Verdict verdict = Verdict::Ok;
    std::string error;  // set when the file as a whole is not one of replays
    std::vector<ReadReplay> replays;
};

// Reads the bytes of a data01.rpl, never trusting them: within the bounds
// above, any bytes give an answer and a replay that is not well formed is
// marked as such, the rest read on. A replay is well formed only in the
// writer's own form: encoding it again gives exactly its bytes.
ReadFile read(std::string_view bytes);

// The lines of one replay as the file keeps them.
std::string encode(const Replay& replay);
// The whole file of the replays given, in their order.
std::string encodeFile(const std::vector<Replay>& replays);

// Whether a replay belongs to a table entry: the same name bytes, score and level.
bool belongsTo(const Replay& replay, const char* name8, std::int32_t score, std::int32_t level);

// What a replay is matched by in a table entry.
struct Entry {
    std::array<char, 8> name{};
    std::int32_t score = 0;
    std::int32_t level = 0;
};
using Entries = std::array<Entry, 10>;
// The largest data01.dat a verifier takes with replays.
constexpr std::size_t kMaxTableBytes = protocol::kMaxScoreFileBytes;
// For each entry in table order, the index of the first replay not taken yet
// that belongs to it, or -1. A game is taken once, however many copies of it
// there are: two equal entries are two games.
std::array<int, 10> matchEntries(const Entries& entries, const std::vector<Replay>& replays);
// The bytes of a file of the folder, up to limit bytes; nothing when it is
// missing, no plain file or larger.
std::optional<std::string> readSmallFile(const char* name, std::size_t limit);
// The replays a folder keeps: those of data01.rpl when it reads (the
// malformed left out), none without one.
std::vector<Replay> readFolder();

// The hex SHA-256 of a replay's game: of its level line, then its s, k and
// j lines, as encode writes them (the name, score and step count left out).
std::string gameSha256(const Replay& replay);
// The hex SHA-256 its end line holds: of version 1, gameSha256; from
// version 2, of its replay and name lines followed by what gameSha256 covers.
std::string endSha256(const Replay& replay);

}  // namespace replay
