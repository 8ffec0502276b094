// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The display's work per frame on the headless machine, each beside a plain
// memcpy of the same number of bytes: presenting a frame, turning a frame
// into RGB through the palette, a full-screen box, a full-screen background
// copy, and a 40-character text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "platform/headless/backend.h"
#include "platform/platform.h"

namespace {

// The bytes a 40-character text touches: its glyph cells, about 7 x 14 each.
constexpr int kTextBytes = 40 * 7 * 14;

void memcpyOf(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_PresentFrame(benchmark::State& state) {
    headless::reset();
    platform::setGraphicsMode();
    std::memset(dblbuf, 9, sizeof dblbuf);
    for (auto _ : state) {
        presentFrame();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_PresentFrame);

void BM_MemcpyFrame(benchmark::State& state) { memcpyOf(state, kScreenBytes); }
BENCHMARK(BM_MemcpyFrame);

void BM_FrameToRgb(benchmark::State& state) {
    headless::reset();
    platform::setGraphicsMode();
    for (int i = 0; i < kScreenBytes; ++i) dblbuf[i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    setpal(palette);
    presentFrame();
    for (auto _ : state) {
        const platform::machine::Picture image = headless::screenPicture();
        benchmark::DoNotOptimize(image.rgb.data());
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes * 3);
}
BENCHMARK(BM_FrameToRgb);

void BM_MemcpyRgbFrame(benchmark::State& state) { memcpyOf(state, kScreenBytes * 3); }
BENCHMARK(BM_MemcpyRgbFrame);

void BM_LaatikkoFullScreen(benchmark::State& state) {
    int colour = 0;
    for (auto _ : state) {
        laatikko(0, 0, kScreenWidth, kScreenHeight, ++colour);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_LaatikkoFullScreen);

void BM_PiirrakuvaFullScreen(benchmark::State& state) {
    for (int i = 0; i < kScreenBytes; ++i) kuva[i] = static_cast<std::uint8_t>(i * 7);
    for (auto _ : state) {
        piirrakuva(0, 0, 0, 0, kScreenWidth, kScreenHeight);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_PiirrakuvaFullScreen);

void BM_Text40(benchmark::State& state) {
    // Every other pixel of the font picture is ink.
    for (int i = 0; i < kScreenBytes; ++i) font[i] = static_cast<std::uint8_t>(i % 2);
    const std::string line = "Enn\x84tykset ja asetukset: 0123456789 abcd";
    for (auto _ : state) {
        text(line, 10, 100, 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kTextBytes);
}
BENCHMARK(BM_Text40);

void BM_MemcpyTextBytes(benchmark::State& state) { memcpyOf(state, kTextBytes); }
BENCHMARK(BM_MemcpyTextBytes);

}  // namespace

BENCHMARK_MAIN();
