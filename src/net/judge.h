// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the net server makes of what a player sends, judged by the game's own
// readers. The readers use fixed names in the current folder, shared globals,
// and end the process on some file errors, so every judgement runs in a
// program of its own, dodiruda-judge, under limits of processor time and
// memory; the server only ever sees the answer. Judgements run at most as
// many at once as there are processors, a few more waiting their turn.
#pragma once

#include <condition_variable>
#include <mutex>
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
    // hex SHA-256 of what the proven game did, the same for every replay of
    // that game whatever its keys, seconds, pauses or name; empty when not verified
    std::string identity;
    std::string replay;   // the entry's replay in data01.rpl's format; empty without one
    std::string wormPng;  // the worm as it lay at the end, as PNG bytes; empty when there is none to draw
};

// A replay of the sent file that is no entry's.
struct IgnoredReplay {
    int index = 0;  // 1, 2, ... in the file's order
    std::string nameBytes;
    std::string why;
};

struct JudgedResults {
    enum class Status {
        Ok,
        TableRefused,       // data01.dat fails the game's tamper check
        KiruUnreadable,     // kiru.dat cannot be read as the game writes it
        ReplaysUnreadable,  // data01.rpl cannot be read at all
        Unavailable,        // the server's fault: no judge could run, or its queue is full
    };
    Status status = Status::Unavailable;
    std::string error;  // one sentence when status is not Ok; for Unavailable the cause, for the log
    std::vector<JudgedEntry> entries;
    std::vector<IgnoredReplay> ignored;
};

struct JudgedShell {
    enum class Status { Ok, Refused, Unavailable };
    Status status = Status::Unavailable;
    std::string error;       // one sentence when not Ok
    std::string previewPng;  // the shell as the game shows it, as PNG bytes
};

struct SentResults {
    std::string scoreFile;
    std::optional<std::string> bestWorm;
    std::optional<std::string> replays;
};

struct SentShell {
    std::string pcx;
    std::optional<std::string> colours;
};

// What an Unavailable answer asks the sender to wait before sending again.
constexpr int kJudgeRetryAfterSeconds = 2;

class Judge {
public:
    // program: the judge's program to start. At most running judgements at
    // once and waiting more queued; past that a judgement is Unavailable at
    // once. A start removes the folders judges that no longer run left behind.
    explicit Judge(std::string program, int running = processors(), int waiting = 4 * processors());

    JudgedResults results(const SentResults& sent);
    JudgedShell shell(const SentShell& sent);

    static int processors();

private:
    class Turn;
    std::string program_;
    int running_;
    int waiting_;
    std::mutex mutex_;
    std::condition_variable freed_;
    int busy_ = 0;
    int queued_ = 0;
};

// dodiruda-judge beside the server in the build, else where it is installed
// relative to the server's folder; server is the server's own program.
std::string judgeProgramFor(const std::string& server);

}  // namespace net
