// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The speaker through SDL's disk audio driver, which writes every sample the
// device plays into a file: a tone writes samples, silence writes none.
#include "platform/sdl/speaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// The error code form of file_size does not throw, so a file that does not exist yet counts as
// empty.
std::uintmax_t bytesIn(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

// Waits, sleeping, until the file has grown past `bytes` or two seconds pass.
std::uintmax_t grownPast(const std::filesystem::path& file, std::uintmax_t bytes) {
    // After a timeout the size is returned all the same, and the caller's comparison reports the
    // failure.
    for (int i = 0; i < 400 && bytesIn(file) <= bytes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return bytesIn(file);
}

TEST(SdlSpeaker, WritesSamplesOnlyWhileATonePlays) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("dodiruda-speaker-" + std::to_string(getpid()) + ".raw");
    // Bytes left over from an earlier run would otherwise count as sound.
    std::filesystem::remove(file);
    // Both variables must be set before open, which starts SDL's audio itself; SDL_Init(0) starts
    // no subsystem.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_EQ(SDL_Init(0), 0);
    sdl::Speaker speaker;
    speaker.open();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(bytesIn(file), 0u) << "silent from the start";

    speaker.play(1000);
    const std::uintmax_t played = grownPast(file, 0);
    EXPECT_GT(played, 0u) << "a tone is played";
    speaker.play(0);
    // The size is taken as soon as play(0) returns, so the writing must have ended by then and not
    // some time later.
    const std::uintmax_t stopped = bytesIn(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(bytesIn(file), stopped) << "no samples while silent";

    speaker.play(440);
    EXPECT_GT(grownPast(file, stopped), stopped) << "the next tone plays again";
    // The speaker lets go of its device while SDL is still running, and only then is SDL shut
    // down.
    speaker.close();
    SDL_Quit();
    std::filesystem::remove(file);
}

TEST(SdlSpeaker, AMachineWithoutASoundCardClosesTheAudioAndItsDeviceWatch) {
    if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has sound devices";
    // Naming the driver keeps SDL from falling back on another one that would open without a sound
    // card.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    sdl::Speaker speaker;
    speaker.open();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "ALSA's device watch would wake ten times a second";
    // The program may go on asking for tones after an open that found no device; these calls must
    // simply return.
    speaker.play(1000);
    speaker.play(0);
    speaker.close();
    SDL_Quit();
    // The environment belongs to the whole process and would carry over into the next test.
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlSpeaker, ADriverWithADefaultDeviceKeepsTheAudioReady) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("dodiruda-speaker-ready-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_EQ(SDL_Init(0), 0);
    sdl::Speaker speaker;
    speaker.open();
    // The audio stays up although no tone has been played, in contrast to the case without a
    // device above.
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    speaker.close();
    SDL_Quit();
    unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove(file);
}

}  // namespace
