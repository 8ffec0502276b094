#include "textfile/linetab.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "platform/platform.h"
#include "texts/texts.h"

LineTab lineTab;

namespace {

// One character as the game's text files are read: a CR LF pair is one
// newline.
int readTextCharacter(std::FILE* file) {
    const int c = std::getc(file);
    if (c == '\r') {
        const int next = std::getc(file);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, file);
    }
    return c;
}

}  // namespace

void liianVahanRiveja() {
    const std::string_view message = texts::get(texts::ViestiLiianVahanRiveja);
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void LineTab::doLineTab(std::FILE* file) {
    lineCount = 1;
    lineStart[0] = 0;
    // The first character is taken unseen, so a line end there is not counted.
    readTextCharacter(file);
    std::int64_t position = 1;
    // A read error (a directory opened as a file, say) ends the scan like the
    // end of the file does.
    while (!std::feof(file) && !std::ferror(file)) {
        const int c = readTextCharacter(file);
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
    }
}

int LineTab::seekToWantedLine(std::FILE* file, int n) {
    const int k = n - 1;
    if (k < 0 || lineCount <= k) return 0;
    std::clearerr(file);
    if (std::fseek(file, lineStart[k], SEEK_SET) != 0) return 1;
    // At most 80 characters, the newline included, as the buffer allows.
    char read[kLineBufSize];
    int length = 0;
    while (length < kLineBufSize - 1) {
        const int c = readTextCharacter(file);
        if (c == EOF) break;
        read[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (length == 0) return 1;  // at the end: the buffer keeps what it held
    for (int i = 0; i < length; ++i) lineBuf[i] = read[i];
    lineBuf[length] = '\0';
    return 1;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The standard text-to-integer reading (blanks, a sign, digits), kept within
// the range of an int where the text holds a larger number.
int toInt(const char* s) {
    const long long value = std::strtoll(s, nullptr, 10);
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483648LL) return -2147483647 - 1;
    return static_cast<int>(value);
}

}  // namespace

bool voiAvataLuettavaksi(const char* name) {
    // Looked at before it is opened: opening a FIFO would wait for a writer.
    struct stat status;
    if (::stat(name, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    return std::unique_ptr<std::FILE, FileCloser>(std::fopen(name, "rb")) != nullptr;
}

int luerivi(int n) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen("data01.dat", "rb"));
    if (!file) {
        liianVahanRiveja();
        return -1;
    }
    lineTab.doLineTab(file.get());
    if (lineTab.seekToWantedLine(file.get(), n) == 1) return toInt(lineTab.lineBuf);
    liianVahanRiveja();
    return -1;
}
