// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/stored.h"

// The table keeps no record of the results it entered since its last write,
// so there is nothing it could enter again: the page keeps its own write.
bool mergeUnstoredResults() { return false; }

void resultsStored() {}
