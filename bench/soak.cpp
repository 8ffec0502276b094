// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Soak: the whole game on the headless machine through many main-menu visits
// and many games, measuring open files, threads and memory as it goes, so
// that anything a screen or a game leaves behind shows as growth.
//
//   soak [VISITS [GAMES]]      (default 10000 and 1000)
//
// A visit opens the main menu, goes to the difficulty screen and back: the
// menu, its animations, the tick and the key reads each time. A game is
// "Uusi peli" run until the worm hits the wall. The run then quits through
// the menu and the end screen. Figures go to standard output; the exit
// status is 1 only when the run did not follow its script.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/pcx_writer.h"
#include "display/screen.h"
#include "mainloop/main.h"
#include "platform/headless/backend.h"
#include "platform/keycodes.h"
#include "scores/highscore.h"
#include "settings/settings.h"
#include "timing/keys.h"

namespace {

struct Sample {
    long fds = 0;
    long threads = 0;
    long rssKb = 0;
    long heapBytes = 0;
    std::int64_t tick = 0;
};

long statusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
    }
    return -1;
}

Sample sample() {
    Sample s;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++s.fds;
    s.threads = statusField("Threads");
    s.rssKb = statusField("VmRSS");
    s.heapBytes = static_cast<long>(mallinfo2().uordblks);
    s.tick = headless::tick();
    return s;
}

void print(const char* when, const Sample& s) {
    std::printf("%-22s open files %3ld  threads %2ld  VmRSS %7ld kB  heap in use %9ld B  tick %lld\n", when, s.fds,
                s.threads, s.rssKb, s.heapBytes, static_cast<long long>(s.tick));
}

// A 320 x 200 picture in one colour with a grey palette.
void writePicture(const char* name, std::uint8_t colour) {
    const std::vector<std::uint8_t> pixels(kScreenBytes, colour);
    std::uint8_t grey[768];
    for (int i = 0; i < 768; ++i) grey[i] = static_cast<std::uint8_t>(i / 3);
    pcx::write(name, 320, 200, pixels.data(), grey);
}

// A score table no game of the soak can enter, so that no game asks for a
// name; the settings as a new player has them.
void writeScoreFile() {
    headless::reset();
    headless::setDriver([](headless::Wait wait) {
        if (wait == headless::Wait::Key) headless::queueCharacter(platform::key::kEsc);
        else headless::advanceTick();
    });
    highScore table;
    for (int i = 0; i < 10; ++i) {
        table.tulokset[i] = 100000 - i;
        table.vaikeudet[i] = 1;
        table.ruoat[i] = 100000 - i;
    }
    sounds = 1;
    menuscroll = 1;
    tallenna(table);
}

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kUp = 72;
constexpr int kDown = 80;
// The menu's cursor bar on its first item, in the default cursor colour.
constexpr int kBarX = 8, kBarY = 88, kCursorColour = 40;

struct Script {
    int visits = 0;
    int games = 0;
    int keysGiven = 0;
    int visit = 0;
    int game = 0;
    int step = 0;
    bool titleDone = false;
    bool quitting = false;
    int quitStep = 0;
    bool outOfStep = false;
    Sample atStart, afterVisits, afterGames;

    bool menuShown() const { return headless::presentedFrame()[kBarY * kScreenWidth + kBarX] == kCursorColour; }

    void give(int code, bool extended) {
        ++keysGiven;
        if (extended) headless::queueExtended(code);
        else headless::queueCharacter(code);
    }

    // The next key of the script, given at each wait for one.
    void key() {
        if (!titleDone) {
            titleDone = true;
            give(kEnter, false);
            return;
        }
        // Up takes the cursor to "Lopeta"; Enter then leaves the end screen's text page.
        if (quitting) {
            if (quitStep++ == 0) give(kUp, true);
            else give(kEnter, false);
            return;
        }
        if (step == 0 && !menuShown()) {
            std::fprintf(stderr, "soak: out of step at visit %d, game %d: no main menu\n", visit, game);
            outOfStep = true;
            throw headless::OutOfInput{};
        }
        if (visit < visits) {
            if (visit == 0 && step == 0) atStart = sample();
            const int keys[4][2] = {{kDown, 1}, {kDown, 1}, {kEnter, 0}, {kEsc, 0}};
            give(keys[step][0], keys[step][1]);
            if (++step == 4) {
                step = 0;
                ++visit;
                if (visit == visits) afterVisits = sample();
            }
            return;
        }
        if (game < games) {
            const int keys[2][2] = {{kDown, 1}, {kEnter, 0}};
            give(keys[step][0], keys[step][1]);
            if (++step == 2) {
                step = 0;
                ++game;
            }
            return;
        }
        afterGames = sample();
        quitting = true;
        key();
    }

    void onWait(headless::Wait wait) {
        if (wait == headless::Wait::Key && headless::queuedKeyCodes() == 0) {
            key();
            return;
        }
        // The credits read keys without waiting for one.
        if (quitting && headless::queuedKeyCodes() == 0 && headless::tick() % 500 == 0) give(kEnter, false);
        headless::advanceTick();
    }
};

}  // namespace

int main(int argc, char** argv) {
    Script script;
    script.visits = argc > 1 ? std::atoi(argv[1]) : 10000;
    script.games = argc > 2 ? std::atoi(argv[2]) : 1000;

    char folder[] = "/tmp/dodiruda-soak-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 1;
    std::filesystem::current_path(folder);
    writePicture("FONT3.PCX", 1);
    writePicture("alkukuva.pcx", 3);
    writePicture("kuori.pcx", 5);
    std::ofstream("kuoret.dat", std::ios::binary) << "kuori.pcx    \r\n";
    writeScoreFile();

    headless::reset();
    headless::setDriver([&script](headless::Wait wait) { script.onWait(wait); });
    const auto started = std::chrono::steady_clock::now();
    int status = -1;
    try {
        status = dodirudaMain();
    } catch (const headless::ProgramEnded& ended) {
        status = ended.status;
    } catch (const headless::OutOfInput&) {
        std::fprintf(stderr, "soak: the game waited for a key the script did not give\n");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Sample atEnd = sample();

    std::printf("soak: %d main-menu visits, then %d games, then quit: status %d, %d keys, %.1f s\n", script.visit,
                script.game, status, script.keysGiven, seconds);
    print("at the first menu", script.atStart);
    print("after the visits", script.afterVisits);
    print("after the games", script.afterGames);
    print("after the end", atEnd);
    std::printf("growth over the visits: open files %+ld, threads %+ld, VmRSS %+ld kB, heap %+ld B\n",
                script.afterVisits.fds - script.atStart.fds, script.afterVisits.threads - script.atStart.threads,
                script.afterVisits.rssKb - script.atStart.rssKb,
                script.afterVisits.heapBytes - script.atStart.heapBytes);
    std::printf("growth over the games:  open files %+ld, threads %+ld, VmRSS %+ld kB, heap %+ld B\n",
                script.afterGames.fds - script.afterVisits.fds, script.afterGames.threads - script.afterVisits.threads,
                script.afterGames.rssKb - script.afterVisits.rssKb,
                script.afterGames.heapBytes - script.afterVisits.heapBytes);

    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    const bool followed = !script.outOfStep && status == 0 && script.visit == script.visits &&
                          script.game == script.games && script.quitting;
    return followed ? 0 : 1;
}
