// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "textfile/linetab.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "texts/texts.h"

LineTab lineTab;

namespace {

constexpr long kReadLimit = static_cast<long>(LineTab::kReadLimit);

// Characters of a file from a place in it, while bytes are left of the
// limit: through the stream, or from its bytes read already.
class FileSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    int get() { return std::getc(file_); }
    void unget(int c) { std::ungetc(c, file_); }

private:
    std::FILE* file_;
};

class BytesSource {
public:
    BytesSource(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}
    int get() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : EOF; }
    void unget(int) { --at_; }

private:
    std::string_view bytes_;
    std::size_t at_;
};

// One character as the game's text files are read: a CR LF pair is one
// newline.
template <typename Source>
int readTextCharacter(Source& source, long& left) {
    auto limitedGet = [&]() {
        if (left <= 0) return EOF;
        --left;
        return source.get();
    };
    const int c = limitedGet();
    if (c == '\r') {
        const int next = limitedGet();
        if (next == '\n') return '\n';
        if (next != EOF) {
            source.unget(next);
            ++left;
        }
    }
    return c;
}

// Line k + 1 (as seekToWantedLine reads it) from where it starts.
template <typename Source>
void readLineAt(Source& source, int start) {
    // At most 80 characters, the newline included, as the buffer allows.
    char read[LineTab::kLineBufSize];
    int length = 0;
    long left = kReadLimit - start;
    while (length < LineTab::kLineBufSize - 1) {
        const int c = readTextCharacter(source, left);
        if (c == EOF) break;
        read[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (length == 0) return;  // at the end: the buffer keeps what it held
    for (int i = 0; i < length; ++i) lineTab.lineBuf[i] = read[i];
    lineTab.lineBuf[length] = '\0';
}

}  // namespace

void reportTooFewLines() {
    const std::string_view message = texts::get(texts::ViestiLiianVahanRiveja);
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void reportMissingLines(const std::vector<int>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) reportTooFewLines();
}

void endForTooManyLines() {
    std::fputs("Linetab max reached, too many lines in file!\n", stdout);
    std::fflush(stdout);
    platform::exitProgram(0);
}

void LineTab::doLineTab(std::FILE* file) {
    // A read error (a directory opened as a file, say) ends the scan like the
    // end of the file does.
    std::string bytes;
    char block[1 << 16];
    for (std::size_t got; bytes.size() < kReadLimit &&
                          (got = std::fread(block, 1, std::min(sizeof block, kReadLimit - bytes.size()), file)) > 0;) {
        bytes.append(block, got);
    }
    if (!tabulate(bytes)) endForTooManyLines();
}

bool LineTab::tabulate(std::string_view bytes) {
    if (bytes.size() > kReadLimit) bytes = bytes.substr(0, kReadLimit);
    lineCount = 1;
    lineStart[0] = 0;
    // A CR LF pair is one newline, as a single character is read.
    bool first = true;
    std::int64_t position = 1;
    auto take = [&](int c) {
        // The first character is taken unseen, so a line end there is not counted.
        if (first) {
            first = false;
            return true;
        }
        if (c == '\n' || c == '\r') {
            // Every line end counts two bytes.
            ++position;
            lineStart[lineCount] = static_cast<std::int32_t>(position + 1);
            ++lineCount;
            if (lineCount > kMaxLineStarts) return false;
        }
        ++position;
        return true;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
            if (!take('\n')) return false;
        } else if (!take(c)) {
            return false;
        }
    }
    return true;
}

int LineTab::seekToWantedLine(std::FILE* file, int n) {
    const int k = n - 1;
    if (k < 0 || lineCount <= k) return 0;
    std::clearerr(file);
    if (std::fseek(file, lineStart[k], SEEK_SET) != 0) return 1;
    FileSource source(file);
    readLineAt(source, lineStart[k]);
    return 1;
}

int LineTab::seekToWantedLine(std::string_view bytes, int n) {
    const int k = n - 1;
    if (k < 0 || lineCount <= k) return 0;
    // A start beyond the end reads nothing, as a seek past a file's end does.
    BytesSource source(bytes, static_cast<std::size_t>(lineStart[k]));
    readLineAt(source, lineStart[k]);
    return 1;
}

std::optional<std::string> readTextFile(const char* name) {
    std::optional<std::string> bytes = readPlainFile(name, LineTab::kReadLimit);
    if (bytes && bytes->size() > LineTab::kReadLimit) bytes->resize(LineTab::kReadLimit);
    return bytes;
}

LineReader::LineReader(const char* name) : file_(openPlainFile(name)) {
    if (file_) lineTab.doLineTab(file_.get());
}

LineReader::LineReader(std::optional<std::string> bytes) : bytes_(std::move(bytes)) {
    if (bytes_) tooLong_ = !lineTab.tabulate(*bytes_);
}

int LineReader::seek(int n) {
    if (file_) return lineTab.seekToWantedLine(file_.get(), n);
    if (opened()) return lineTab.seekToWantedLine(*bytes_, n);
    return 0;
}

bool LineReader::readLine(int n) {
    if (seek(n) == 1) return true;
    reportTooFewLines();
    return false;
}

void LineReader::readNumber(int n, std::int32_t& value) {
    if (readLine(n)) value = textToInt(lineTab.lineBuf);
}

std::optional<std::int32_t> LineReader::number(int n) {
    if (seek(n) != 1) return std::nullopt;
    return textToInt(lineTab.lineBuf);
}

void NumberLines::read(int n, std::int32_t& value) {
    if (const std::optional<std::int32_t> read = reader_.number(n)) {
        value = *read;
    } else {
        missing_.push_back(n);
    }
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
