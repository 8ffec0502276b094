// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the judge's two sides agree on. The server starts `dodiruda-judge
// MODE` with the sent files on its standard input, each as its name, a line
// end, its length in bytes, a line end and the bytes. The judge sets its own
// limits before it reads them, puts them under the game's own names into a
// folder of its own (the game's readers read the current folder), and
// answers on its standard output: for results, first a line of the table's
// entries as read, then the line of the verdict.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace net {

constexpr const char* kScoreFileName = "data01.dat";
constexpr const char* kBestWormName = "kiru.dat";
constexpr const char* kReplaysName = "data01.rpl";
// A sent shell and its colour scheme, named as the catalogue would name them.
constexpr const char* kShellName = "kuori.pcx";
constexpr const char* kColoursName = "kuori.pal";

constexpr const char* kResultsMode = "results";
constexpr const char* kShellMode = "shell";

// The verdict's status: the files judged, or which of them the game cannot read.
constexpr const char* kJudgedOk = "ok";
constexpr const char* kTableRefused = "table";
constexpr const char* kBestWormRefused = "kiru";
constexpr const char* kReplaysRefused = "replays";

// The judge's own exit statuses beside 0 (answered): its input was not what
// the server sends, or it ran out of the memory its limit leaves it.
constexpr int kExitBadInput = 2;
constexpr int kExitOutOfMemory = 3;

// The most a judge takes on its standard input: what the server sends, with room to spare.
constexpr std::size_t kMaxInputBytes = 4 << 20;
// Processor time: past the soft limit the judge gets SIGXCPU, past the hard
// one SIGKILL.
constexpr int kCpuSeconds = 1;

constexpr const char* kFolderStart = "dodiruda-judge-";
// Where a judge's folder lies (TMPDIR, else /tmp), and the start of its
// name: dodiruda-judge-PID-, six random characters after it.
std::string judgeFolderBase();
std::string judgeFolderPrefix(pid_t pid);

// Sets the judge's limits on itself: processor time, memory (an address-space
// limit above what the program holds at its start, so that a sanitizer's
// shadow fits under it), no core file, no file of its own beyond a colour
// scheme's size. Running out of memory ends the program with
// kExitOutOfMemory.
void limitJudgement();

// The judge's program: reads its input, judges in a folder of its own that
// it removes again, answers. Returns the exit status.
int judgeMain(const std::string& mode);

}  // namespace net
