// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/common/stop_signals.h"

#include <signal.h>

#include <thread>
#include <utility>

namespace platform {
namespace {

// The same set serves block and watch: sigwait needs its signals blocked, or their default action
// would end the process instead.
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void StopSignals::block() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StopSignals::watch(std::function<void()> wake) {
    std::thread([this, wake = std::move(wake)] {
        const sigset_t set = stopSignals();
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0) continue;
            // The flag goes up before the wake, so a sleeper that wakes at once already finds it
            // set.
            signalled_.store(true);
            wake();
        }
    }).detach();
}

}  // namespace platform
