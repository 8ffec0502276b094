// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Watching the replay of a table entry: the game as it was played, in the
// shell in use, at its level's speed.
#pragma once

#include <optional>

#include "scores/replay.h"

// Plays the replay of table entry 1-10 (or of the best entry whose replay
// proves, for cli::kWatchBest) and returns the exit status: 0 when the viewer
// ends it (Esc, or the window's close), 1 when there is no replay to watch
// (said on standard error, as entryToWatch says it). Space pauses, Right
// takes one step while paused; the last frame stays when the game has run
// out. Writes no file.
int dodirudaWatch(int entry);
// Plays a replay from elsewhere (a net result's) as dodirudaWatch plays a
// table entry's; 0 once the viewer ends it.
int watchReplay(const replay::Replay& replay);
// Whether there is a replay to watch for what was asked (entryToWatch); when
// not, standard error says why. Needs no window: it may run before the
// machine's backend starts.
bool canWatch(int entry);
// The first table entry from the top whose replay proves, or 0. Says
// nothing; proves as entryToWatch does, each replay once a run.
int bestToWatch();
// The entry to watch for what --watch asked (1-10, or cli::kWatchBest for
// the best entry whose replay proves): a replay that does not prove is not
// watched. Nothing, once standard error has said why, when there is none.
// Each replay is proven once per run (replay::proveOnce), in virtual time.
std::optional<int> entryToWatch(int asked);
