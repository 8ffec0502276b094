// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What each Dodiruda program says about itself: its name, its options and
// its help, and the version they share.
#pragma once

#include <string_view>

#include "cli/options.h"

namespace cli {

// The release, as the build names it.
std::string_view version();
std::string_view copyright();

// dodiruda, the game in its window.
const Program& game();
// dodiruda-assets, which writes the pictures into a game folder.
const Program& assets();
// dodiruda-replay, which runs the game on the headless machine from a script.
const Program& replay();

}  // namespace cli
