// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// File names of the shells and their colour schemes. The names are kept in
// fixed fields filled up with spaces, as on the 8.3 file system the game was
// made for; a stored name finds its file whatever the file's letter case
// (findFile).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A shell name's fixed field: eight characters, the dot, three more and
// the terminator.
constexpr int kShellNameField = 14;

// The name held in a field: its characters up to the first space or
// terminator, at most length of them.
std::string nameInField(const char* field, int length);

// True for a shell picture name that fits the catalogue: a stem of one to
// eight characters without dots, blanks or path separators, then ".pcx" in
// any letter case. No other name can denote a shell.
bool fitsShellName(std::string_view name);

// The colour-scheme file of a shell, named in a field of kShellNameField: the shell's name up to and including its
// first dot, then "pal". Nothing for a name that is no shell name.
std::optional<std::string> colourSchemeName(const char* shellField);
