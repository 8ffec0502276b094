// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// How the game's text files read, written out plainly for the fuzz targets
// to check the line table and its readers against: a CR LF pair is one line
// end and so is a lone CR, every line end counts two bytes, the first
// character is never a line end, and a read of line n takes at most 80
// characters up to and including its newline.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "textfile/linetab.h"

namespace fuzz {

// Text reading of the bytes from a position: CR LF comes back as one newline,
// and the end flag goes up as soon as a read meets the end.
class TextReader {
public:
    TextReader(const std::uint8_t* data, std::size_t size, std::size_t at) : data_(data), size_(size), at_(at) {}
    int next() {
        if (at_ >= size_) {
            atEnd = true;
            return EOF;
        }
        const int c = data_[at_++];
        if (c != '\r') return c;
        if (at_ >= size_) {
            atEnd = true;
            return c;
        }
        if (data_[at_] == '\n') {
            ++at_;
            return '\n';
        }
        return c;
    }
    bool atEnd = false;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_;
};

struct ExpectedTable {
    std::vector<std::int64_t> lineStart{0};
    bool tooManyLines = false;
};

inline ExpectedTable expectedTable(const std::uint8_t* data, std::size_t size) {
    ExpectedTable table;
    TextReader reader(data, size, 0);
    reader.next();
    std::int64_t position = 1;
    while (!reader.atEnd) {
        const int c = reader.next();
        if (c == '\n' || c == '\r') {
            ++position;
            table.lineStart.push_back(position + 1);
            if (table.lineStart.size() > static_cast<std::size_t>(LineTab::kMaxLineStarts)) {
                table.tooManyLines = true;
                return table;
            }
        }
        ++position;
    }
    return table;
}

// What line n leaves in the line buffer, up to the first NUL, given what it
// held before.
inline std::string expectedLine(const std::uint8_t* data, std::size_t size, std::int64_t start,
                                const std::string& before) {
    if (start < 0 || static_cast<std::size_t>(start) >= size) return before;
    TextReader reader(data, size, static_cast<std::size_t>(start));
    std::string line;
    while (line.size() < static_cast<std::size_t>(LineTab::kLineBufSize - 1)) {
        const int c = reader.next();
        if (c == EOF) break;
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return line.empty() ? before : line.substr(0, line.find('\0'));
}

// A line's number as the standard conversion reads it, held within an int.
inline int expectedNumber(const std::string& line) {
    const long long value = std::strtoll(line.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The line buffer's text up to its terminator; a buffer without one is a finding.
inline std::string bufferText() {
    const char* end = static_cast<const char*>(std::memchr(lineTab.lineBuf, '\0', sizeof lineTab.lineBuf));
    if (end == nullptr) {
        std::fprintf(stderr, "fuzz finding: the line buffer lost its terminator\n");
        std::abort();
    }
    return std::string(static_cast<const char*>(lineTab.lineBuf), end);
}

}  // namespace fuzz
