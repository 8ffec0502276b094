// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What replays cost. "play plain|recorded STEPS" plays a level 9 game of
// that many steps on the headless machine, steered round the field, without
// a tape (as the game played before it recorded) or recorded as the main
// loop records it, and prints its waits and frames: bench/replay_report.sh
// counts the instructions of each under callgrind. "verify" records a ten
// minute level 9 game and times --verify's proof of its replay, beside the
// goals of 50 ms and 12 KiB. "save" times a save that proves ten such replays.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/screen.h"
#include "game/peli.h"
#include "game/state.h"
#include "game/worm.h"
#include "platform/headless/backend.h"
#include "scores/highscore.h"
#include "scores/proof.h"
#include "scores/recorder.h"
#include "scores/replay.h"
#include "settings/settings.h"

#include "headless_game.h"

namespace {

constexpr int kTenMinutesAtLevel9 = 600000 / 110;

struct Counts {
    long waits = 0;
    int frames = 0;
    std::int64_t ticks = 0;
    int score = 0;
};

// Plays a level 9 game: round the field for steps steps, then straight on
// into a wall.
Counts playGame(int steps, GameTape* tape, GameState& game, std::int64_t epoch = headless::kDefaultEpoch) {
    setUpMachine(epoch);
    replay::startGame(game, 9, tape);
    Counts counts;
    playRoundTheField(game, steps, [&counts] { ++counts.waits; });
    counts.frames = headless::framesPresented();
    counts.ticks = headless::tick();
    counts.score = game.pisteet;
    return counts;
}

int play(const char* mode, int steps) {
    const bool recorded = std::strcmp(mode, "recorded") == 0;
    replay::Recorder recorder;
    if (recorded) recorder.start(9);
    GameState game;
    const Counts counts = playGame(steps, recorded ? &recorder : nullptr, game);
    std::printf("%s: %d frames, %lld ticks, %ld waits, score %d\n", mode, counts.frames,
                static_cast<long long>(counts.ticks), counts.waits, counts.score);
    return 0;
}

// A ten-minute level 9 game recorded, its food placed from the wall clock's
// second given, under the name given.
std::optional<replay::Replay> tenMinuteGame(std::int64_t epoch, const char* name8) {
    replay::Recorder recorder;
    recorder.start(9);
    GameState end;
    playGame(kTenMinutesAtLevel9, &recorder, end, epoch);
    std::optional<replay::Replay> game = recorder.finish(end);
    if (game) std::memcpy(game->name.data(), name8, 8);
    return game;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int verify() {
    std::optional<replay::Replay> game = tenMinuteGame(headless::kDefaultEpoch, "Bench   ");
    if (!game) return 1;
    const std::string file = replay::encodeFile({*game});

    std::vector<double> ms;
    bool ok = true;
    for (int run = 0; run < 21; ++run) {
        headless::reset();
        const auto start = std::chrono::steady_clock::now();
        const replay::Proofs proofs = replay::prove(file);
        ms.push_back(msSince(start));
        ok = ok && proofs.allOk();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("replay: %d steps, %zu keys, %zu foods, %zu bytes (goal <= %d)\n", game->steps, game->keys.size(),
                game->seconds.size(), replay::encode(*game).size(), 12 * 1024);
    std::printf("verify: %s, median %.2f ms of 21 runs, fastest %.2f, slowest %.2f (goal <= 50)\n",
                ok ? "ok" : "DOES NOT PROVE", ms[ms.size() / 2], ms.front(), ms.back());
    return ok ? 0 : 1;
}

// A save of a table whose ten entries are ten distinct ten-minute level 9
// games, each with its replay: the first save of a run proves all ten, a
// later one finds their proofs kept. Beside it the ceiling: the same writes
// of data01.dat and data01.rpl without a proof.
int save() {
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("dodiruda-save-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    ScoreTable table;
    defaultTable(table);
    std::vector<replay::Replay> games;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Bench" + std::to_string(i) + "  ";
        std::optional<replay::Replay> game = tenMinuteGame(headless::kDefaultEpoch + 1000 * i, name.c_str());
        if (!game) return 1;
        std::memcpy(table.nimet[i], game->name.data(), 8);
        table.tulokset[i] = game->score;
        table.vaikeudet[i] = game->level;
        table.ruoat[i] = game->score / game->level;
        games.push_back(*game);
    }
    tallenna(table, 1, 1);
    replay::writeFolder(table, games);
    headless::reset();
    highScore scores;

    auto start = std::chrono::steady_clock::now();
    saveScores(scores);
    const double cold = msSince(start);
    const std::size_t kept = scores.replays.size();
    std::vector<double> warm, ceiling;
    for (int run = 0; run < 21; ++run) {
        start = std::chrono::steady_clock::now();
        saveScores(scores);
        warm.push_back(msSince(start));
        start = std::chrono::steady_clock::now();
        tallenna(scores, 1, 1);
        replay::writeFolder(scores, scores.replays);
        ceiling.push_back(msSince(start));
    }
    std::sort(warm.begin(), warm.end());
    std::sort(ceiling.begin(), ceiling.end());
    std::printf(
        "save: %zu of 10 replays kept; the first save of a run, proving all ten, %.1f ms (goal: well under "
        "1 s on a phone)\n",
        kept, cold);
    std::printf(
        "save: a later save, the proofs kept, median %.2f ms of 21; the same writes without proving "
        "(ceiling) %.2f ms\n",
        warm[warm.size() / 2], ceiling[ceiling.size() / 2]);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    return kept == 10 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "play") == 0) return play(argv[2], std::atoi(argv[3]));
    if (argc == 2 && std::strcmp(argv[1], "verify") == 0) return verify();
    if (argc == 2 && std::strcmp(argv[1], "save") == 0) return save();
    std::fprintf(stderr, "usage: replay_bench play plain|recorded STEPS | replay_bench verify | replay_bench save\n");
    return 2;
}
