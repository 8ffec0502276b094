// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The score file where the game folder is a copy of a store kept elsewhere
// (the browser's IndexedDB), which another copy of the folder (another tab)
// may have written since this run last wrote its own.
#pragma once

#include "scores/highscore.h"

// Enters the results this run wrote that the store has not yet taken into
// data01.dat as it now lies in the folder (the store's newer file), by the
// qualifying rule, and writes the merged file: the table the run shows
// becomes the merged one.
void mergeUnstoredResults(highScore& table);

// The store now holds data01.dat as this run last wrote it: the results
// written so far are in it and need no entering again.
void resultsStored(highScore& table);
