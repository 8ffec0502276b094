// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Starting and stopping the SDL machine that the platform calls run on.
#pragma once

#include "platform/machine/backend.h"

namespace sdl {

// Opens the window, the audio and the input; on failure prints why on the
// standard error and returns false.
bool startMachine();
// Closes everything startMachine opened; the timer is back at its normal
// rate with the system clock.
void stopMachine();
// The parts startMachine hands the core, for the backends' own tests.
platform::Backend parts();

}  // namespace sdl
