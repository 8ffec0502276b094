// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Kill rounds: two real games on one folder, each entering a result and
// saving as it quits, one of them killed (SIGKILL) at a random moment around
// the saves. After each round the folder is read as F1 reads it: where the
// table's first place is a result of these games, the best worm F1 shows
// must be that result's: F1 draws it from the result's replay when that
// proves, and only else reads kiru.dat, which nothing ties to the result.
// Prints the rounds whose worm may be another's, beside the goal of none,
// and those that show no worm at all.
//
//   kill_rounds REPLAY ASSETS [ROUNDS]      (default 1000)
//
// REPLAY is dodiruda-replay, ASSETS dodiruda-assets.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/backend.h"
#include "scores/paraskiru.h"
#include "scores/proof.h"
#include "scores/replay.h"
#include "scores/scorefile.h"
#include "support/two_games.h"

namespace {

using namespace testing_support;

// A table every result beats, and no best worm.
void startingTable() {
    ScoreTable table;
    defaultTable(table);
    for (int i = 0; i < 10; ++i) {
        std::snprintf(table.nimet[i], sizeof table.nimet[i], "Vanha%d  ", i);
        table.vaikeudet[i] = 1;
        table.tulokset[i] = table.ruoat[i] = -1 - i;
    }
    std::ofstream("data01.dat", std::ios::binary) << scoreFileBytes(table, 1, 1);
    std::filesystem::remove("kiru.dat");
    std::filesystem::remove(replay::kFileName);
}

enum class Outcome { NoGameFirst, TheFirstPlacesWorm, NoWorm, AnotherWorm };

// What F1 would show against the first place's own worm.
Outcome judgeFolder() {
    const ScoreFileContents table = readScoreFile(readTextFile(kScoreFileName));
    if (table.verdict != Verdict::Ok || table.table.tulokset[0] < 0) return Outcome::NoGameFirst;
    const std::optional<std::string> replays = readTextFile(replay::kFileName);
    std::vector<replay::Replay> kept;
    if (replays) {
        for (const replay::ReadReplay& read : replay::read(*replays).replays) {
            if (read.error.empty()) kept.push_back(read.replay);
        }
    }
    const int match = replay::matchEntries(replay::entriesOf(table.table), kept)[0];
    // F1 draws the first place's worm from its replay when that proves.
    if (match >= 0) {
        headless::reset();
        const replay::Proofs proofs = replay::prove(replay::encodeFile({kept[match]}));
        if (!proofs.replays.empty() && proofs.replays[0].ok) return Outcome::TheFirstPlacesWorm;
    }
    // Else it reads kiru.dat, which nothing ties to a result of these games.
    const BestWormContents shown = readBestWorm(readTextFile(kBestWormFileName));
    return shown.verdict == Verdict::Missing ? Outcome::NoWorm : Outcome::AnotherWorm;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kill_rounds REPLAY ASSETS [ROUNDS]\n");
        return 2;
    }
    const std::string program = std::filesystem::absolute(argv[1]);
    const std::string assets = std::filesystem::absolute(argv[2]);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 1000;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("dodiruda-kills-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    if (std::system(("'" + assets + "' . >/dev/null").c_str()) != 0) return 1;

    std::mt19937 random(20270104);
    // How long a round takes unkilled, so that kills fall around its saves.
    startingTable();
    const auto before = std::chrono::steady_clock::now();
    const pid_t a0 = startGameOn(program.c_str(), kStart + nineGame("ONE") + kQuit, "a");
    const pid_t b0 = startGameOn(program.c_str(), kStart + zeroGame("TWO") + kQuit, "b");
    ::waitpid(a0, nullptr, 0);
    ::waitpid(b0, nullptr, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);

    int killed = 0, mismatched = 0, judged = 0, none = 0;
    for (int round = 0; round < rounds; ++round) {
        startingTable();
        // Either game may get the higher score: which is first differs.
        const bool aHigher = random() % 2 == 0;
        const pid_t a = startGameOn(program.c_str(), kStart + (aHigher ? nineGame("ONE") : zeroGame("ONE")) + kQuit,
                                    "a");
        const pid_t b = startGameOn(program.c_str(), kStart + (aHigher ? zeroGame("TWO") : nineGame("TWO")) + kQuit,
                                    "b");
        const long delay = static_cast<long>(random() % static_cast<unsigned long>(whole.count() + 1));
        const timespec pause{delay / 1000000, delay % 1000000 * 1000};
        ::nanosleep(&pause, nullptr);
        const pid_t victim = random() % 2 == 0 ? a : b;
        if (::kill(victim, SIGKILL) == 0) ++killed;
        ::waitpid(a, nullptr, 0);
        ::waitpid(b, nullptr, 0);
        const Outcome outcome = judgeFolder();
        if (outcome == Outcome::NoGameFirst) continue;
        ++judged;
        if (outcome == Outcome::AnotherWorm) ++mismatched;
        if (outcome == Outcome::NoWorm) ++none;
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    std::printf("kill rounds: %d rounds, %d kills, a round %.1f ms unkilled\n", rounds, killed,
                static_cast<double>(whole.count()) / 1000.0);
    std::printf("folders whose first place is a game's: %d\n", judged);
    std::printf("folders where F1 shows a worm not the first place's: %d (goal 0)\n", mismatched);
    std::printf("folders where F1 shows no worm under a game's first place: %d\n", none);
    return 0;
}
