// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The line table and the numbered-line reader on any text file: the table
// built for it, every line read through it and the numbers luerivi takes
// from data01.dat, each checked against the way the game's text files are
// read (a CR LF pair is one line end, a lone CR is one too, every line end
// counts two bytes, the first character is never a line end).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "text_reference.h"

using fuzz::bufferText;
using fuzz::expectedLine;
using fuzz::expectedNumber;
using fuzz::ExpectedTable;
using fuzz::expectedTable;

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The line numbers worth reading: every line of a short file, the first and
// last few of a long one, and the ones just past the end.
std::vector<int> wantedLines(int lineCount) {
    std::vector<int> lines;
    for (int n = 1; n <= std::min(lineCount + 2, 130); ++n) lines.push_back(n);
    for (int n = std::max(131, lineCount - 3); n <= lineCount + 2; ++n) lines.push_back(n);
    lines.push_back(0);
    lines.push_back(-1);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enterScratch();
    fuzz::resetMachine();
    fuzz::writeFile("data01.dat", data, size);
    const ExpectedTable expected = expectedTable(data, size);

    std::unique_ptr<std::FILE, Closer> file(std::fopen("data01.dat", "rb"));
    fuzz::check(file != nullptr, "cannot open the file just written");
    try {
        lineTab.doLineTab(file.get());
    } catch (const headless::ProgramEnded& ended) {
        fuzz::check(expected.tooManyLines, "doLineTab ended the program on a file it can hold");
        fuzz::check(ended.status == 0, "too many lines must end the program with status 0");
        return 0;
    }
    fuzz::check(!expected.tooManyLines, "doLineTab took more lines than the table holds");
    fuzz::check(lineTab.lineCount == static_cast<std::int32_t>(expected.lineStart.size()),
                "doLineTab counted other lines than the file has");
    for (std::size_t k = 0; k < expected.lineStart.size(); ++k) {
        fuzz::check(lineTab.lineStart[k] == expected.lineStart[k], "doLineTab recorded a wrong line start");
    }

    std::string held = bufferText();
    for (int n : wantedLines(lineTab.lineCount)) {
        const int result = lineTab.seekToWantedLine(file.get(), n);
        const bool there = n >= 1 && n <= static_cast<int>(expected.lineStart.size());
        fuzz::check(result == (there ? 1 : 0), "seekToWantedLine answered wrongly whether a line is there");
        if (there) held = expectedLine(data, size, expected.lineStart[n - 1], held);
        fuzz::check(bufferText() == held, "seekToWantedLine left other text in the line buffer");
    }
    file.reset();

    // luerivi, each time through a reader of its own that builds the table
    // afresh; -1 stands for a line that is not there.
    for (int n : {1, 2, 120, 121, lineTab.lineCount, lineTab.lineCount + 1}) {
        const bool there = n >= 1 && n <= static_cast<int>(expected.lineStart.size());
        if (there) held = expectedLine(data, size, expected.lineStart[n - 1], held);
        LineReader scoreFile("data01.dat");
        const int value = luerivi(scoreFile, n);
        fuzz::check(value == (there ? expectedNumber(held) : -1), "luerivi gave another number than the line holds");
        fuzz::check(bufferText() == held, "luerivi left other text in the line buffer");
    }
    return 0;
}
