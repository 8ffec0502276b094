// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Numbered-line access to the game's text files: a table of the byte offset
// at which each line starts, and one shared line buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"

class LineTab {
public:
    static constexpr int kMaxLineStarts = 64000;
    // The longest read: 80 characters, the newline included, and the terminator.
    static constexpr int kLineBufSize = 81;

    std::int32_t lineCount = 0;
    char lineBuf[kLineBufSize] = {};
    std::int32_t lineStart[kMaxLineStarts + 1] = {};

    // No game file comes near this size: what lies beyond is not read, so a
    // huge file costs no more than this, and fails its reader's checks like
    // any altered file.
    static constexpr std::size_t kReadLimit = 1 << 20;

    // Builds the table for a file just opened for reading. More than 63999
    // line ends end the program with its message and status 0.
    void doLineTab(std::FILE* file);
    // The same for a file's bytes (at most kReadLimit of them), ending
    // nothing: false where the file has more line ends than the table holds.
    bool tabulate(std::string_view bytes);
    // Reads line n (from 1) into lineBuf; 0 when n is beyond the table.
    int seekToWantedLine(std::FILE* file, int n);
    int seekToWantedLine(std::string_view bytes, int n);
};

extern LineTab lineTab;
// The line table as a run starts: empty.
void resetLineTab();

// The bytes of one of the game's text files as its readers take them: the
// first LineTab::kReadLimit of a plain file; nothing where none opens.
std::optional<std::string> readTextFile(const char* name);

// What a reader of one of the game's files found.
enum class Verdict {
    Ok,
    Missing,  // no plain file of its name opens
    Altered,  // it holds what the game never writes
    Short,    // lines the reader wants are missing (a reader names them)
    TooLong,  // more lines than the line table holds
};

// One read of a text file: opened once (a plain file only), the line table
// built for it once, then its lines by number. The table and the line buffer
// are the shared ones, so a reader is used up before the next one is made.
class LineReader {
public:
    // A file of the folder: more lines than the table holds end the program.
    explicit LineReader(const char* name);
    // Bytes already read, nothing where the file was missing: ends nothing,
    // tooLong says instead (and no line reads then).
    explicit LineReader(std::optional<std::string> bytes);

    bool opened() const { return file_ != nullptr || (bytes_ && !tooLong_); }
    bool tooLong() const { return tooLong_; }
    // Reads line n into lineTab.lineBuf; false, after the notice for a
    // missing line, where the file has no line n or did not open.
    bool readLine(int n);
    // The integer on line n; where the line is missing, value keeps what it held.
    void readNumber(int n, std::int32_t& value);
    // The integer on line n, or nothing, without a notice, where it is missing.
    std::optional<std::int32_t> number(int n);

private:
    int seek(int n);

    OpenFile file_;
    std::optional<std::string> bytes_;
    bool tooLong_ = false;
};

// Numbers read by line through a quiet reader, with the lines that were not
// there, in the order asked.
class NumberLines {
public:
    explicit NumberLines(LineReader& reader) : reader_(reader) {}
    // The integer on line n; where the line is missing, value keeps what it held.
    void read(int n, std::int32_t& value);
    const std::vector<int>& missing() const { return missing_; }

private:
    LineReader& reader_;
    std::vector<int> missing_;
};

// The notice for each line a reader found missing.
void reportMissingLines(const std::vector<int>& lines);
// The end of a run whose file has more lines than the table holds.
[[noreturn]] void endForTooManyLines();

// The integer on line n of data01.dat, read through a reader of it already
// open; -1 when the line is missing.
int luerivi(LineReader& scoreFile, int n);

// The notice for a line that is not there.
void reportTooFewLines();
