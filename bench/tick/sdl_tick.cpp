// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The SDL backend's tick in a real window: the game's own 100 Hz timer runs
// for a while (10 s unless told) and the ticks and the system clock's
// interrupts it counted are set beside the rates they should have; also how
// late the ticks reached the game and the processor time the wait took.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/backend.h"
#include "timing/timer.h"

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const double runSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (!sdl::startMachine()) return 1;
    const std::vector<std::uint8_t> black(platform::kScreenBytes, 0);
    platform::present(black.data());

    installTick();
    Counter = 0;
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t clockAtStart = platform::systemClockTicks();
    const double processorAtStart = processorSeconds();
    const double tickSeconds = static_cast<double>(TicksPerCall) / platform::kTimerInputHz;

    std::vector<double> lateness;
    std::int32_t seen = 0;
    auto now = start;
    while (seconds(now - start) < runSeconds) {
        platform::waitInterrupts(1);
        now = std::chrono::steady_clock::now();
        if (Counter != seen) {
            seen = Counter;
            lateness.push_back(seconds(now - start) - seen * tickSeconds);
        }
    }
    const double elapsed = seconds(now - start);
    const std::int32_t ticks = Counter;
    const std::int64_t clockTicks = platform::systemClockTicks() - clockAtStart;
    const double processor = processorSeconds() - processorAtStart;
    DeinitTimer();
    sdl::stopMachine();

    const double wantedTicks = 100.0 * runSeconds;
    const double wantedClock = static_cast<double>(platform::kTimerInputHz) / 65536.0 * runSeconds;
    std::sort(lateness.begin(), lateness.end());
    const double median = lateness.empty() ? 0 : lateness[lateness.size() / 2];
    const double worst = lateness.empty() ? 0 : lateness.back();
    std::printf("ticks in %.3f s: %d against %.0f, off by %.3f %% (goal within 0.1 %%)\n", elapsed, ticks, wantedTicks,
                100.0 * (ticks - wantedTicks) / wantedTicks);
    std::printf("system clock in %.3f s: %lld against %.0f, off by %.2f %% (goal within 1 %%)\n", elapsed,
                static_cast<long long>(clockTicks), wantedClock, 100.0 * (clockTicks - wantedClock) / wantedClock);
    std::printf("a tick reached the game after its time: median %.2f ms, worst %.2f ms\n", median * 1000, worst * 1000);
    std::printf("processor while ticking: %.3f %% of one core\n", 100.0 * processor / elapsed);
    return 0;
}
