// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Watching the replay of a table entry: the game as it was played, in the
// shell in use, at its level's speed.
#pragma once

#include <optional>

#include "scores/replay.h"

// Plays the replay of table entry 1-10 (or of the best entry that has one,
// for cli::kWatchBest) and returns the exit status: 0 when the viewer ends
// it (Esc, or the window's close), 1 when the entry has no replay (said on
// standard error). Space pauses, Right takes one step while
// paused; the last frame stays when the game has run out. Writes no file.
int dodirudaWatch(int entry);
// Plays a replay from elsewhere (a net result's) as dodirudaWatch plays a
// table entry's; 0 once the viewer ends it.
int watchReplay(const replay::Replay& replay);
// Whether table entry 1-10 has a replay to watch; when not, standard error
// says so. Touches no part of the machine, so a window need not open first.
bool canWatch(int entry);
// The first table entry from the top that has a replay (proven or not), or 0.
// Says nothing, and touches no part of the machine.
int bestWithAReplay();
// The entry to watch for what --watch asked (1-10, or cli::kWatchBest for
// the best entry whose replay proves): a replay that does not prove is not
// watched. Nothing, once standard error has said why, when there is none.
// Proves on the machine running, which must let time pass without a player
// (the headless machine as headless::reset leaves it).
std::optional<int> entryToWatch(int asked);
