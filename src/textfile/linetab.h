// Numbered-line access to the game's text files: a table of the byte offset
// at which each line starts, and one shared line buffer.
#pragma once

#include <cstdint>
#include <cstdio>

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

// The integer on line n of data01.dat; -1 when the line is missing.
int luerivi(int n);

// Whether a reader that must cope with a missing file finds it: a plain file
// that opens for reading. A directory opens here but holds no lines, and a
// FIFO would keep the open waiting for a writer; both count as missing.
bool voiAvataLuettavaksi(const char* name);

// The notice for a line that is not there.
void liianVahanRiveja();
