// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Distinct games for the net server's benchmark, each played on the headless
// machine at level 9 round the field and recorded as the main loop records
// it, then written as a player's folder sends it: data01.dat with the game's
// entry, kiru.dat and data01.rpl. Each game's wall clock starts at a second
// of its own, so its food placements and its identity are its own.
//
//   net_games DIR COUNT MINUTES    writes DIR/0000 ... DIR/COUNT-1
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "game/peli.h"
#include "game/state.h"
#include "platform/headless/backend.h"
#include "scores/highscore.h"
#include "scores/paraskiru.h"
#include "scores/proof.h"
#include "scores/recorder.h"
#include "scores/replay.h"

#include "headless_game.h"

namespace {

// One step at level 9: 110 ms.
constexpr int kStepMs = 110;
// An hour between the games' first seconds.
constexpr std::int64_t kSecondsApart = 3600;

bool writeGame(const std::filesystem::path& folder, int number, int minutes) {
    setUpMachine(headless::kDefaultEpoch + kSecondsApart * number);
    replay::Recorder recorder;
    recorder.start(9);
    GameState game;
    replay::startGame(game, 9, &recorder);
    const int steps = minutes * 60000 / kStepMs;
    playRoundTheField(game, steps);
    std::optional<replay::Replay> recorded = recorder.finish(game);
    if (!recorded) {
        std::fprintf(stderr, "net_games: game %d left no replay\n", number);
        return false;
    }
    char name[9];
    std::snprintf(name, sizeof name, "Net%05d", number % 100000);
    std::memcpy(recorded->name.data(), name, 8);

    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    ScoreTable table;
    defaultTable(table);
    std::memcpy(table.nimet[0], name, 9);
    table.tulokset[0] = recorded->score;
    table.vaikeudet[0] = 9;
    table.ruoat[0] = recorded->score / 9;
    bool written = tallenna(table, kSoundsDefault, kMenuscrollDefault);
    tallennakiru(game.worm);
    std::ofstream replays("data01.rpl", std::ios::binary | std::ios::trunc);
    replays << replay::encodeFile({*recorded});
    written = written && replays.good() && std::filesystem::exists("kiru.dat");
    if (!written) std::fprintf(stderr, "net_games: game %d could not be written\n", number);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: net_games DIR COUNT MINUTES\n");
        return 2;
    }
    const std::filesystem::path into = std::filesystem::absolute(argv[1]);
    const int count = std::atoi(argv[2]);
    const int minutes = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", i);
        if (!writeGame(into / number, i, minutes)) return 1;
    }
    return 0;
}
