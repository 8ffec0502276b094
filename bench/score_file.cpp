// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The start's reading of a huge data01.dat: a valid table padded out to
// 100 MB by its last line, read as a start reads it (the table, then the
// settings). Printed beside the goal of a start within a second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/backend.h"
#include "scores/highscore.h"

namespace {

constexpr double kGoalSeconds = 1.0;
constexpr std::size_t kFileBytes = 100u << 20;

// A scratch folder holding the padded file, the current directory meanwhile.
class HugeScoreFile {
public:
    HugeScoreFile() : previous_(std::filesystem::current_path()) {
        dir_ = std::filesystem::temp_directory_path() / ("dodiruda-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        headless::reset();
        // The missing-file notice waits for a key.
        headless::setDriver([](headless::Wait wait) {
            if (wait == headless::Wait::Key) headless::queueCharacter(27);
            else headless::advanceTick();
        });
        highScore table;
        tallenna(table);
        const std::size_t written = std::filesystem::file_size("data01.dat");
        std::ofstream("data01.dat", std::ios::binary | std::ios::app) << std::string(kFileBytes - written, '7');
    }
    ~HugeScoreFile() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

void BM_StartWith100MbScoreFile(benchmark::State& state) {
    const HugeScoreFile file;
    for (auto _ : state) {
        highScore table;
        lataaasetukset(table);
        benchmark::DoNotOptimize(table.tulokset[0]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kFileBytes);
}

BENCHMARK(BM_StartWith100MbScoreFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("goal: a start with a 100 MB data01.dat reads it within %.0f s (not asserted)\n", kGoalSeconds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
