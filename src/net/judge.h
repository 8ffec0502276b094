// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the net server makes of what a player sends, judged by the game's own
// readers. The readers use fixed names in the current folder, shared globals,
// and end the process on some file errors, so every judgement runs in a child
// process of its own, in a private temporary folder, with a limit of processor
// time and memory; the server only ever sees the answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace net {

// One entry of a sent table that is not equal in every field to an entry of
// the default table.
struct JudgedEntry {
    int place = 0;          // 1-10 in the sent table
    std::string nameBytes;  // the name as the score file keeps it: code page 437 bytes, padding kept
    int score = 0;
    int level = 0;
    bool verified = false;  // its replay proves it
    std::string why;        // why not verified; empty when verified
    std::string
        gameSha256;  // hex SHA-256 of the replay's game (level, seconds, keys; not the name); empty without a replay
    std::string replay;   // the entry's replay in data01.rpl's format; empty without one
    std::string wormPng;  // the worm as it lay at the end, as PNG bytes; empty when there is none to draw
};

struct JudgedResults {
    enum class Status {
        Ok,
        TableRefused,       // data01.dat fails the game's tamper check
        KiruUnreadable,     // kiru.dat cannot be read as the game writes it
        ReplaysUnreadable,  // data01.rpl cannot be read as the game writes it
        Failed,             // the child ran out of time or memory, or died
    };
    Status status = Status::Failed;
    std::string error;  // one sentence when status is not Ok
    std::vector<JudgedEntry> entries;
};

struct JudgedShell {
    bool ok = false;
    std::string error;       // one sentence when not ok
    std::string previewPng;  // the shell as the game shows it, as PNG bytes
};

// `self` is the path of the program that carries the judge (the server's own
// executable: the child is started as `self judge ...`).
JudgedResults judgeResults(const std::string& self, const std::string& scoreFile,
                           const std::optional<std::string>& bestWorm, const std::optional<std::string>& replays);
JudgedShell judgeShell(const std::string& self, const std::string& pcx, const std::optional<std::string>& colours);

// The child's side: `dodiruda-net judge ARGS...` ends up here, in the
// temporary folder, and writes its answer on standard output.
int judgeChildMain(const std::vector<std::string>& args);

}  // namespace net
