// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The score file where the game folder is a copy of a store kept elsewhere
// (the browser's IndexedDB), which another copy of the folder (another tab)
// may have written since this run last wrote its own.
#pragma once

// Enters the results this run entered that the store has not yet taken into
// data01.dat as it now lies in the folder, by the qualifying rule, writes the
// merged file, and makes it the table the run shows. False when this build
// cannot merge: the folder's file is then left as it is.
bool mergeUnstoredResults();

// The store now holds data01.dat as this run last wrote it: the results
// entered so far are in it and need no merging again.
void resultsStored();
