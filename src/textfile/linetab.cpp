// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "textfile/linetab.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "texts/texts.h"

LineTab lineTab;

namespace {

// No game file comes near this size: what lies beyond is not read, so a huge
// file costs no more than this, and fails its reader's checks like any
// altered file.
constexpr long kReadLimit = 1 << 20;

// A byte of the file, while bytes are left of the limit.
int limitedGetc(std::FILE* file, long& left) {
    if (left <= 0) return EOF;
    --left;
    return std::getc(file);
}

// One character as the game's text files are read: a CR LF pair is one
// newline.
int readTextCharacter(std::FILE* file, long& left) {
    const int c = limitedGetc(file, left);
    if (c == '\r') {
        const int next = limitedGetc(file, left);
        if (next == '\n') return '\n';
        if (next != EOF) {
            std::ungetc(next, file);
            ++left;
        }
    }
    return c;
}

}  // namespace

void reportTooFewLines() {
    const std::string_view message = texts::get(texts::ViestiLiianVahanRiveja);
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void LineTab::doLineTab(std::FILE* file) {
    lineCount = 1;
    lineStart[0] = 0;
    // The file is read in blocks; a CR LF pair is one newline, as a single
    // character is read, and a CR whose follower is in the next block waits.
    bool first = true;
    bool carriage = false;
    std::int64_t position = 1;
    auto take = [&](int c) {
        // The first character is taken unseen, so a line end there is not counted.
        if (first) {
            first = false;
            return;
        }
        if (c == '\n' || c == '\r') {
            // Every line end counts two bytes.
            ++position;
            lineStart[lineCount] = static_cast<std::int32_t>(position + 1);
            ++lineCount;
            if (lineCount > kMaxLineStarts) {
                std::fputs("Linetab max reached, too many lines in file!\n", stdout);
                std::fflush(stdout);
                platform::exitProgram(0);
            }
        }
        ++position;
    };
    unsigned char block[1 << 16];
    // A read error (a directory opened as a file, say) ends the scan like the
    // end of the file does.
    std::size_t left = kReadLimit;
    for (std::size_t got; left > 0 && (got = std::fread(block, 1, std::min(sizeof block, left), file)) > 0;) {
        left -= got;
        for (std::size_t i = 0; i < got; ++i) {
            const int c = block[i];
            if (carriage) {
                carriage = false;
                if (c == '\n') {
                    take('\n');
                    continue;
                }
                take('\r');
            }
            if (c == '\r') {
                carriage = true;
            } else {
                take(c);
            }
        }
    }
    if (carriage) take('\r');
}

int LineTab::seekToWantedLine(std::FILE* file, int n) {
    const int k = n - 1;
    if (k < 0 || lineCount <= k) return 0;
    std::clearerr(file);
    if (std::fseek(file, lineStart[k], SEEK_SET) != 0) return 1;
    // At most 80 characters, the newline included, as the buffer allows.
    char read[kLineBufSize];
    int length = 0;
    long left = kReadLimit - lineStart[k];
    while (length < kLineBufSize - 1) {
        const int c = readTextCharacter(file, left);
        if (c == EOF) break;
        read[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (length == 0) return 1;  // at the end: the buffer keeps what it held
    for (int i = 0; i < length; ++i) lineBuf[i] = read[i];
    lineBuf[length] = '\0';
    return 1;
}

LineReader::LineReader(const char* name) : file_(openPlainFile(name)) {
    if (file_) lineTab.doLineTab(file_.get());
}

bool LineReader::readLine(int n) {
    if (file_ && lineTab.seekToWantedLine(file_.get(), n) == 1) return true;
    reportTooFewLines();
    return false;
}

void LineReader::readNumber(int n, std::int32_t& value) {
    if (readLine(n)) value = textToInt(lineTab.lineBuf);
}

std::optional<std::int32_t> LineReader::number(int n) {
    if (!file_ || lineTab.seekToWantedLine(file_.get(), n) != 1) return std::nullopt;
    return textToInt(lineTab.lineBuf);
}

int luerivi(LineReader& scoreFile, int n) {
    std::int32_t value = -1;
    scoreFile.readNumber(n, value);
    return value;
}

void resetLineTab() {
    lineTab.lineCount = 0;
    std::memset(lineTab.lineBuf, 0, sizeof lineTab.lineBuf);
    std::memset(lineTab.lineStart, 0, sizeof lineTab.lineStart);
}
