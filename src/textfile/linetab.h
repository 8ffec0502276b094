// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Numbered-line access to the game's text files: a table of the byte offset
// at which each line starts, and one shared line buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "files/files.h"

class LineTab {
public:
    static constexpr int kMaxLineStarts = 64000;
    // The longest read: 80 characters, the newline included, and the terminator.
    static constexpr int kLineBufSize = 81;

    std::int32_t lineCount = 0;
    char lineBuf[kLineBufSize] = {};
    std::int32_t lineStart[kMaxLineStarts + 1] = {};

    // Builds the table for a file just opened for reading. More than 63999
    // line ends end the program with its message and status 0.
    void doLineTab(std::FILE* file);
    // Reads line n (from 1) into lineBuf; 0 when n is beyond the table.
    int seekToWantedLine(std::FILE* file, int n);
};

extern LineTab lineTab;
// The line table as a run starts: empty.
void resetLineTab();

// One read of a text file: opened once (a plain file only), the line table
// built for it once, then its lines by number. The table and the line buffer
// are the shared ones, so a reader is used up before the next one is made.
class LineReader {
public:
    explicit LineReader(const char* name);

    bool opened() const { return file_ != nullptr; }
    // Reads line n into lineTab.lineBuf; false, after the notice for a
    // missing line, where the file has no line n or did not open.
    bool readLine(int n);
    // The integer on line n; where the line is missing, value keeps what it held.
    void readNumber(int n, std::int32_t& value);
    // The integer on line n, or nothing, without a notice, where it is missing.
    std::optional<std::int32_t> number(int n);

private:
    OpenFile file_;
};

// The integer on line n of data01.dat, read through a reader of it already
// open; -1 when the line is missing.
int luerivi(LineReader& scoreFile, int n);

// The notice for a line that is not there.
void reportTooFewLines();
