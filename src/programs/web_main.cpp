// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game in the page. The page's address chooses the language (--lang, as
// the window's); ?watch=N plays the replay of table entry N instead of the
// game, as --watch does; ?result=ID the replay of a net result, which the
// page has fetched.
#include <cstdio>
#include <cstring>
#include <optional>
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
#include "scores/replay.h"
#include "scores/sha256.h"

namespace {

// The first well-formed replay of what the page fetched: a file of
// replays, or one replay's lines as such a file holds them (as the server
// answers), read as the file they would be.
std::optional<replay::Replay> fetchedReplay() {
    std::optional<std::string> bytes = replay::readSmallFile(web::kResultReplay, replay::kMaxFileBytes);
    if (!bytes) return std::nullopt;
    const std::string header = replay::encodeFile({});
    if (!bytes->starts_with(header)) bytes = header + *bytes;
    replay::ReadFile file = replay::read(*bytes);
    for (replay::ReadReplay& read : file.replays) {
        if (read.error.empty()) return std::move(read.replay);
    }
    std::fprintf(stderr, "dodiruda: the result's replay cannot be read: %s\n",
                 file.error.empty() && !file.replays.empty() ? file.replays[0].error.c_str() : file.error.c_str());
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const cli::Parsed parsed = cli::parse(cli::page(), argc, argv);
    if (parsed.exitStatus) web::endRun(*parsed.exitStatus);
    // A language the game does not know is named on the console; the game
    // then speaks its own, as the page does.
    cli::chooseLanguage(cli::page(), parsed.arguments);
    const web::AskedResult asked = web::askedResult();
    const std::optional<replay::Replay> result = asked == web::AskedResult::Fetched ? fetchedReplay() : std::nullopt;
    const bool watching = parsed.arguments.has("--watch") || asked != web::AskedResult::None;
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
    if (asked != web::AskedResult::None ? !result : watching && (entry == 0 || !canWatch(entry))) {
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
    platform::exitProgram(result ? watchReplay(*result) : watching ? dodirudaWatch(entry) : dodirudaMain());
}

// The page checks a shell from the gallery with the game's own SHA-256:
// hex receives the 64 hex digits of size bytes at bytes, and a 0. Kept and
// exported as the hooks of platform/web are, without naming Emscripten here.
extern "C" __attribute__((used, visibility("default"))) void dodiruda_sha256(const char* bytes, int size, char* hex) {
    const std::string digest = sha256Hex(std::string_view(bytes, size > 0 ? static_cast<std::size_t>(size) : 0));
    std::memcpy(hex, digest.c_str(), digest.size() + 1);
}

// Whether the page's Katso paras peli has a game to show: 1 when a table
// entry's replay proves, else 0. Read while the game sleeps; proving runs in
// virtual time, so it sleeps on nothing, and it writes nothing.
extern "C" __attribute__((used, visibility("default"))) int dodiruda_can_watch() { return bestToWatch() != 0 ? 1 : 0; }
