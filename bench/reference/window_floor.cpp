// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A reference for the menu slides' figure: an SDL window that does only
// what each frame of a slide cannot do without, on the window's own
// surface as the game draws without a GPU. It sleeps to the next 20 ms
// deadline, fetches its events four times a second, changes a band of the
// surface and sends that band to the display. It prints its processor use
// over the frames, as % of one core.
//
//   window_floor WIDTH HEIGHT BAND_WIDTH BAND_HEIGHT FRAMES
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr Uint32 kFrameMs = 20;
constexpr int kFramesBetweenEvents = 12;
constexpr int kSettleFrames = 25;

std::int64_t processorNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: window_floor WIDTH HEIGHT BAND_WIDTH BAND_HEIGHT FRAMES\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int bandWidth = std::clamp(std::atoi(argv[3]), 1, width);
    const int bandHeight = std::clamp(std::atoi(argv[4]), 1, height);
    const int frames = std::max(1, std::atoi(argv[5]));
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("window floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          0);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        std::fprintf(stderr, "window_floor: no 32-bit window surface (%s)\n", SDL_GetError());
        return 1;
    }
    const SDL_Rect band{(width - bandWidth) / 2, (height - bandHeight) / 2, bandWidth, bandHeight};
    std::int64_t startNs = 0;
    Uint32 deadline = SDL_GetTicks();
    for (int frame = -kSettleFrames; frame < frames; ++frame) {
        if (frame == 0) startNs = processorNs();
        if (frame % kFramesBetweenEvents == 0) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
            }
        }
        SDL_LockSurface(surface);
        for (int y = band.y; y < band.y + band.h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                         static_cast<std::ptrdiff_t>(y) * surface->pitch);
            std::fill(row + band.x, row + band.x + band.w, 0xFF000000u | static_cast<std::uint32_t>(frame * 7919));
        }
        SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurfaceRects(window, &band, 1);
        deadline += kFrameMs;
        const Uint32 now = SDL_GetTicks();
        if (deadline > now) SDL_Delay(deadline - now);
    }
    const double seconds = frames * kFrameMs / 1000.0;
    std::printf("%.3f\n", 100.0 * static_cast<double>(processorNs() - startNs) / 1e9 / seconds);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
