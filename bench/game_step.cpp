// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// One game step's work with a worm of full length, 219 segments: erase the
// tail's cell, move, the food step, draw the worm and present the frame on
// the headless machine. Printed beside the 110 ms a level 9 step has.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "display/screen.h"
#include "game/food.h"
#include "game/peli.h"
#include "game/worm.h"
#include "platform/headless/backend.h"
#include "settings/settings.h"
#include "timing/keys.h"

#include "headless_game.h"

namespace {

constexpr double kLevel9StepMs = 110.0;

// The field's cells in a snake from the top left corner, row by row.
std::pair<int, int> snakeCell(int k) {
    const int row = 2 + k / 20;
    return {row % 2 == 0 ? 2 + k % 20 : 21 - k % 20, row};
}

// Every cell but the top left one, the head beside it heading left.
kiruluokka fullWorm() {
    kiruluokka worm;
    for (int i = 0; i < kiruluokka::kMaxLength; ++i) {
        const auto [x, y] = snakeCell(i + 1);
        worm.x[i] = x;
        worm.y[i] = y;
    }
    return worm;
}

// The step as the game loop makes it, food lying at ruokax, ruokay.
void step(benchmark::State& state, int foodX, int foodY) {
    setUpMachine();
    const kiruluokka start = fullWorm();
    GameState game;
    for (auto _ : state) {
        game.worm = start;
        game.ruokax = foodX;
        game.ruokay = foodY;
        game.suunta = game.vanhasuunta = kLeft;
        alku = 1;
        piirraruutu(game.worm);
        laskekiru(game.worm, game.suunta, game.vanhasuunta);
        soundOff();
        osuikoruokaan(game);
        piirrakiru(game);
        presentFrame();
        benchmark::DoNotOptimize(dblbuf);
    }
    state.counters["budget_ms"] = kLevel9StepMs;
}

void BM_StepFullWorm(benchmark::State& state) { step(state, 12, 7); }

// The worst step: the full worm eats, and the only free cell left is one
// that food may not take at random, so every draw of the placement is spent
// before the free cell is looked for.
void BM_StepFullWormEating(benchmark::State& state) { step(state, 2, 2); }

BENCHMARK(BM_StepFullWorm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepFullWormEating)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("goal: a level 9 step has %.0f ms for its work (not asserted)\n", kLevel9StepMs);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
