// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/stop_signals.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace sdl {
namespace {

// Collects the blocked stop signals with sigwait in a detached thread, so ordinary code runs there
// instead of a signal handler; the flag it sets stays set, and stopSignalled reads it.
std::atomic<bool> stopRequested{false};

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void blockStopSignals() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void watchStopSignals() {
    std::thread([] {
        const sigset_t set = stopSignals();
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0) continue;
            // Set before the push, so whoever SDL_QUIT wakes already finds it true, and it stands
            // even if the push fails.
            stopRequested.store(true);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }).detach();
}

bool stopSignalled() { return stopRequested.load(); }

}  // namespace sdl
