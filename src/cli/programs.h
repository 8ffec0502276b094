// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What each Dodiruda program says about itself: its name, its options and
// its help.
#pragma once

#include <string_view>

#include "cli/options.h"

namespace cli {

// dodiruda, the game in its window.
const Program& game();
// dodiruda in the browser's page, whose address gives its options.
const Program& page();
// dodiruda-assets, which writes the pictures into a game folder.
const Program& assets();
// dodiruda-replay, which runs the game on the headless machine from a script.
const Program& replay();
// dodiruda-net, the server of the net list and the shell gallery.
const Program& net();

// Chooses the language a --lang option names, if one is given. False when
// the game does not speak it, once standard error has said so: the program
// then ends with status 2, as after any wrong command line.
bool chooseLanguage(const Program& program, const Arguments& arguments);

// What --watch names: kWatchBest when it names no entry.
constexpr int kWatchBest = -1;
// The table entry a --watch option names: 0 without one, kWatchBest when it
// names none, else its number. Nothing for a number out of 1-10, once
// standard error has said so (status 2).
std::optional<int> watchEntry(const Program& program, const Arguments& arguments);

}  // namespace cli
