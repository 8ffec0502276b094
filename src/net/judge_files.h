// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the judge's two sides agree on: the fixed names of the files in the
// child's folder (the game's own names, so its readers find them), and the
// child's modes.
#pragma once

namespace net {

constexpr const char* kScoreFileName = "data01.dat";
constexpr const char* kBestWormName = "kiru.dat";
constexpr const char* kReplaysName = "data01.rpl";
// A sent shell and its colour scheme, named as the catalogue would name them.
constexpr const char* kShellName = "kuori.pcx";
constexpr const char* kColoursName = "kuori.pal";

constexpr const char* kResultsMode = "results";
constexpr const char* kShellMode = "shell";

}  // namespace net
