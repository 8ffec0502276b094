// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/stored.h"

void mergeUnstoredResults(highScore& table) {
    // Oldest first, as they were entered, then what no write has taken yet.
    std::vector<EnteredResult> again = std::move(table.unstored);
    table.unstored.clear();
    again.insert(again.end(), table.journal.begin(), table.journal.end());
    table.journal = std::move(again);
    saveScores(table);
}

void resultsStored(highScore& table) { table.unstored.clear(); }
