// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The PC speaker as a square wave through SDL audio, the device open only
// while a tone plays. Where there is no audio device the game runs silent.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace sdl {

class Speaker {
public:
    // Readies the audio; nothing happens without it. A tone asked for
    // before starts now.
    void open();
    void close();
    // A tone of hz hertz until the next call; 0 is silence.
    void play(int hz);

private:
    bool openDevice();
    void closeDevice();
    static void SDLCALL fill(void* speaker, Uint8* stream, int bytes);

    bool audioReady_ = false;

    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 0;
    std::atomic<int> hz_{0};
    // Touched only by the audio thread.
    std::uint32_t phase_ = 0;
};

}  // namespace sdl
