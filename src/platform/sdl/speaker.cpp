// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/speaker.h"

#include <dlfcn.h>

#include <cstring>

namespace sdl {
namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// While SDL looks for a device, alsa-lib prints its complaints about a
// machine without a sound card on the standard error; playing silent is no
// error here. The library stays loaded, as SDL uses it.
void quietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    const auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(ignoreAlsaError);
}

// Loud enough to hear, soft enough that a square wave is no shock.
constexpr Sint16 kAmplitude = 3000;

}  // namespace

void Speaker::open() {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    audioReady_ = true;
    // A driver that lists no device may still play on its default one, so
    // that is tried once. Where it cannot, the audio is closed at once, and
    // with it the thread with which a driver watches for devices (ALSA's
    // wakes ten times a second).
    if (SDL_GetNumAudioDevices(0) == 0 && hz_.load() == 0) {
        if (!openDevice()) {
            close();
            return;
        }
        closeDevice();
    }
    play(hz_.load());
}

void Speaker::close() {
    closeDevice();
    if (audioReady_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioReady_ = false;
}

bool Speaker::openDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    // About 10 ms: a beep starts with the game step that makes it, and
    // closing the device at its end waits for no more than this.
    wanted.samples = 512;
    wanted.callback = fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    sampleRate_ = obtained.freq;
    phase_ = 0;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Speaker::closeDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

// The device is open only while a tone plays: a silent speaker leaves no
// audio thread waking and writes no samples.
void Speaker::play(int hz) {
    hz_.store(hz > 0 ? hz : 0);
    if (!audioReady_) return;
    if (hz > 0 && device_ == 0) {
        // A machine without a device says so once; asking again at every beep could take long.
        if (!openDevice()) close();
    } else if (hz <= 0) {
        closeDevice();
    }
}

void SDLCALL Speaker::fill(void* userdata, Uint8* stream, int bytes) {
    auto& speaker = *static_cast<Speaker*>(userdata);
    auto* samples = reinterpret_cast<Sint16*>(stream);
    const int count = bytes / static_cast<int>(sizeof(Sint16));
    const int hz = speaker.hz_.load();
    // A tone above half the sample rate cannot be played, and no one could hear it.
    if (hz == 0 || hz * 2 >= speaker.sampleRate_) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        speaker.phase_ = 0;
        return;
    }
    // The phase runs once round the 32-bit range per period.
    const auto step = static_cast<std::uint32_t>((static_cast<std::uint64_t>(hz) << 32) / speaker.sampleRate_);
    for (int i = 0; i < count; ++i) {
        samples[i] = speaker.phase_ < 0x80000000u ? kAmplitude : static_cast<Sint16>(-kAmplitude);
        speaker.phase_ += step;
    }
}

}  // namespace sdl
