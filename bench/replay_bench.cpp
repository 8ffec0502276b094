// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What replays cost. "play plain|recorded STEPS" plays a level 9 game of
// that many steps on the headless machine, steered round the field, without
// a tape (as the game played before it recorded) or recorded as the main
// loop records it, and prints its waits and frames: bench/replay_report.sh
// counts the instructions of each under callgrind. "verify" records a ten
// minute level 9 game and times --verify's proof of its replay, beside the
// goals of 50 ms and 12 KiB.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "display/screen.h"
#include "game/peli.h"
#include "game/state.h"
#include "game/worm.h"
#include "platform/headless/backend.h"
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
Counts playGame(int steps, GameTape* tape, GameState& game) {
    setUpMachine();
    replay::startGame(game, 9, tape);
    Counts counts;
    int seen = headless::framesPresented();
    headless::setDriver([&](headless::Wait) {
        ++counts.waits;
        if (headless::framesPresented() != seen) {
            seen = headless::framesPresented();
            if (seen < steps) {
                const int direction = cycleDirection(game.worm.x[0], game.worm.y[0]);
                if (direction != game.suunta) headless::queueExtended(direction);
            }
        }
        headless::advanceTick();
    });
    while (peli(game) != 1) game.suunta = 0;
    counts.frames = headless::framesPresented();
    counts.ticks = headless::tick();
    counts.score = game.pisteet;
    headless::setDriver(nullptr);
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

int verify() {
    replay::Recorder recorder;
    recorder.start(9);
    GameState end;
    playGame(kTenMinutesAtLevel9, &recorder, end);
    std::optional<replay::Replay> game = recorder.finish(end);
    if (!game) return 1;
    std::memcpy(game->name.data(), "Bench   ", 8);
    const std::string file = replay::encodeFile({*game});

    std::vector<double> ms;
    bool ok = true;
    for (int run = 0; run < 21; ++run) {
        headless::reset();
        const auto start = std::chrono::steady_clock::now();
        const replay::Proofs proofs = replay::prove(file);
        const auto end = std::chrono::steady_clock::now();
        ok = ok && proofs.allOk();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("replay: %d steps, %zu keys, %zu foods, %zu bytes (goal <= %d)\n", game->steps, game->keys.size(),
                game->seconds.size(), replay::encode(*game).size(), 12 * 1024);
    std::printf("verify: %s, median %.2f ms of 21 runs, fastest %.2f, slowest %.2f (goal <= 50)\n",
                ok ? "ok" : "DOES NOT PROVE", ms[ms.size() / 2], ms.front(), ms.back());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "play") == 0) return play(argv[2], std::atoi(argv[3]));
    if (argc == 2 && std::strcmp(argv[1], "verify") == 0) return verify();
    std::fprintf(stderr, "usage: replay_bench play plain|recorded STEPS | replay_bench verify\n");
    return 2;
}
