// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "display/pcx.h"

#include <cstdio>
#include <optional>
#include <string>

#include "display/screen.h"
#include "files/files.h"
#include "platform/platform.h"
#include "texts/texts.h"

namespace {

// The picture whatever the letter case of its file's name, as the shells
// are found.
OpenFile openPicture(const char* name) {
    const std::optional<std::string> found = findFile(name);
    return found ? openPlainFile(found->c_str()) : OpenFile();
}

[[noreturn]] void fail(std::string_view message, const char* name) {
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    // The message above names no file: tell a player who started the game in the wrong folder what to do.
    std::fprintf(stderr,
                 "dodiruda: cannot read the picture %s in the current folder; start dodiruda-play, which prepares a "
                 "game folder and starts the game there\n",
                 name);
    platform::exitProgram(1);
}

// A read past the end of the file gives 255.
int nextByte(std::FILE* f) {
    const int c = std::getc(f);
    return c == EOF ? 255 : c;
}

}  // namespace

void loadpcx(const char* name, std::uint8_t* dest) {
    OpenFile file = openPicture(name);
    if (!file) fail(texts::get(texts::ViestiPcxAvaus), name);
    std::FILE* f = file.get();
    std::fseek(f, 8, SEEK_SET);
    const int b0 = nextByte(f), b1 = nextByte(f), b2 = nextByte(f), b3 = nextByte(f);
    const long long width = b0 + 256LL * b1 + 1;
    const long long height = b2 + 256LL * b3 + 1;
    const long long pixels = width * height;
    std::fseek(f, 128, SEEK_SET);
    // Only the first 64000 pixels have a place in the buffer; a picture that
    // claims more, or a run that carries past its end, is cut there.
    long long count = 0;
    while (count < pixels && count < kScreenBytes) {
        const int b = nextByte(f);
        if (b >= 0xC0) {
            const int value = nextByte(f);
            for (int run = b - 0xC0; run > 0 && count < kScreenBytes; --run) {
                dest[count++] = static_cast<std::uint8_t>(value);
            }
        } else {
            dest[count++] = static_cast<std::uint8_t>(b);
        }
    }
}

void loadpal(const char* name, std::uint8_t* pal) {
    OpenFile file = openPicture(name);
    if (!file) fail(texts::get(texts::ViestiPcxPaletti), name);
    std::FILE* f = file.get();
    // A file shorter than a palette is read from its start, as far as it goes.
    if (std::fseek(f, -768, SEEK_END) != 0) std::fseek(f, 0, SEEK_SET);
    std::uint8_t bytes[768];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, f);
    for (std::size_t i = 0; i < got; ++i) pal[i] = bytes[i] / 4;
}
