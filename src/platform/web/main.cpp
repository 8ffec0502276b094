// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game in the page. The page has loaded the game folder from the
// browser's storage into /dodiruda and the pictures made at build time into
// /pictures; a picture the folder lacks is added, none of the player's files
// is replaced. The page's address chooses the language (--lang, as the
// window's); ?watch=N plays the replay of table entry N instead of the
// game, as --watch does.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "mainloop/main.h"
#include "mainloop/watch.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/web/backend.h"
#include "platform/web/page.h"
#include "scores/sha256.h"
#include "texts/texts.h"

namespace {

constexpr const char* kFolder = "/dodiruda";
constexpr const char* kPictures = "/pictures";
// The page's copy of the folder that a quit's files are written to while a
// hidden page goes on (web/folder.js makes it).
constexpr const char* kProvisionalFolder = "/dodiruda-provisional";

// Watching writes no file: the pictures a watch needs are put into the
// folder in the page's memory only, not stored.
void addMissingPictures(bool store) {
    std::error_code error;
    bool added = false;
    for (std::filesystem::directory_iterator it(kPictures, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path target = std::filesystem::path(kFolder) / it->path().filename();
        std::error_code statusError;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, statusError))) continue;
        std::error_code copyError;
        if (std::filesystem::copy_file(it->path(), target, copyError)) added = true;
    }
    if (added && store) web::fileWritten();
}

// The table entry of --watch N, 1 to 10; 0 for anything else.
int watchEntry(std::string_view value) {
    if (value == "10") return 10;
    if (value.size() == 1 && value[0] >= '1' && value[0] <= '9') return value[0] - '0';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A language the game does not know is named on the console; the game
    // then speaks its own, as the page does.
    bool watching = false;
    int entry = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--lang") texts::chooseLanguage("dodiruda", argv[++i]);
        if (option == "--watch") {
            watching = true;
            entry = watchEntry(argv[++i]);
        }
    }
    addMissingPictures(!watching);
    if (::chdir(kFolder) != 0) {
        std::perror("dodiruda: the game folder");
        web::endRun(1);
    }
    static web::PageKeys keys;
    static web::PageClock clock(keys);
    static web::Canvas canvas;
    static web::PageSpeaker speaker;
    // The folder lives in the page's memory; the page stores every file the
    // game writes, and a switched setting at once, as a tab can be closed
    // without a word. The page's touch controls follow what the keys are for.
    // An entry without a replay is said on the page, before a frame is drawn.
    if (watching && (entry == 0 || !canWatch(entry))) {
        web::noReplay();
        web::endRun(1);
    }
    platform::machine::start({.clock = &clock,
                              .video = &canvas,
                              .sound = &speaker,
                              .input = &keys,
                              .end = web::endRun,
                              .fileWritten = web::fileWritten,
                              .keyUse = web::keyUse,
                              .consoleFont = web::pageConsoleFont(),
                              .keepsSettingsAtOnce = true});
    platform::exitProgram(watching ? dodirudaWatch(entry) : dodirudaMain());
}

// Another tab has stored its own score file, which the page has put into the
// folder: this run's results that are not stored yet are entered into it.
// 1 when the merged file is written, 0 when this build cannot merge.
extern "C" EMSCRIPTEN_KEEPALIVE int dodiruda_merge_scores() { return platform::writeAgainToStore() ? 1 : 0; }

// The store holds the score file as this run last wrote it.
extern "C" EMSCRIPTEN_KEEPALIVE void dodiruda_scores_stored() { platform::storeHoldsWrites(); }

// The page is hidden, and a phone may end it unseen: what a quit would keep
// now is written into the page's copy of the folder, kProvisionalFolder, and
// the run goes on as it was. 1 when something was written there.
extern "C" EMSCRIPTEN_KEEPALIVE int dodiruda_write_provisional() {
    const platform::QuitHook hook = platform::provisionalHook();
    if (!hook || ::chdir(kProvisionalFolder) != 0) return 0;
    hook();
    if (::chdir(kFolder) != 0) {
        std::perror("dodiruda: the game folder");
        web::endRun(1);
    }
    return 1;
}

// The page checks a shell from the gallery with the game's own SHA-256:
// hex receives the 64 hex digits of size bytes at bytes, and a 0.
extern "C" EMSCRIPTEN_KEEPALIVE void dodiruda_sha256(const char* bytes, int size, char* hex) {
    const std::string digest = sha256Hex(std::string_view(bytes, size > 0 ? static_cast<std::size_t>(size) : 0));
    std::memcpy(hex, digest.c_str(), digest.size() + 1);
}
