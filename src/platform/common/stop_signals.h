// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// SIGINT, SIGTERM and SIGHUP end the run as closing the window does, for a
// backend on a computer that hands them to the core (Backend::stopSignals).
// They are taken by a thread of their own, which only raises a flag and wakes
// the backend's sleep; the core sees the flag at its next platform call.
#pragma once

#include <atomic>
#include <functional>

namespace platform {

class StopSignals {
public:
    // Before any other thread starts, so that every thread inherits the mask
    // and only the watcher receives the signals.
    static void block();
    // Starts the watcher; `wake` is called from its thread after each signal.
    // The object must live until the program ends.
    void watch(std::function<void()> wake);
    bool signalled() const { return signalled_.load(); }

private:
    std::atomic<bool> signalled_{false};
};

}  // namespace platform
