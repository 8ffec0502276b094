// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game in the page. The page's address chooses the language (--lang, as
// the window's); ?watch=N plays the replay of table entry N instead of the
// game, as --watch does.
#include <cstring>
#include <string>
#include <string_view>

#include "cli/programs.h"
#include "mainloop/main.h"
#include "mainloop/watch.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/web/backend.h"
#include "platform/web/folder.h"
#include "platform/web/page.h"
#include "scores/sha256.h"

int main(int argc, char** argv) {
    const cli::Parsed parsed = cli::parse(cli::page(), argc, argv);
    if (parsed.exitStatus) web::endRun(*parsed.exitStatus);
    // A language the game does not know is named on the console; the game
    // then speaks its own, as the page does.
    cli::chooseLanguage(cli::page(), parsed.arguments);
    const bool watching = parsed.arguments.has("--watch");
    const int entry = cli::watchEntry(cli::page(), parsed.arguments).value_or(0);
    web::enterGameFolder(!watching);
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

// The page checks a shell from the gallery with the game's own SHA-256:
// hex receives the 64 hex digits of size bytes at bytes, and a 0. Kept and
// exported as the hooks of platform/web are, without naming Emscripten here.
extern "C" __attribute__((used, visibility("default"))) void dodiruda_sha256(const char* bytes, int size, char* hex) {
    const std::string digest = sha256Hex(std::string_view(bytes, size > 0 ? static_cast<std::size_t>(size) : 0));
    std::memcpy(hex, digest.c_str(), digest.size() + 1);
}
