// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// SIGINT, SIGTERM and SIGHUP end the run as closing the window does. They are
// taken by a thread of their own, which only raises a flag and posts SDL_QUIT:
// that wakes the main thread wherever it sleeps in SDL, and the main thread
// acts on it at its next platform call.
#pragma once

namespace sdl {

// Before any other thread starts, so that every thread inherits the mask
// and only the watcher receives the signals.
void blockStopSignals();
// Starts the watcher; SDL's event queue must be up.
void watchStopSignals();
bool stopSignalled();

}  // namespace sdl
