// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What Print Screen saves.
#pragma once

#include <ctime>

#include "platform/machine/machine.h"

namespace sdl {

// Saves the picture in the current directory as a new file named by the
// local time (screenshotName). One that cannot be written is named on
// standard error with the reason, and nothing of it is left.
void saveScreenshot(const platform::machine::Picture& picture, const std::tm& local);

}  // namespace sdl
