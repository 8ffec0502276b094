// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game's side of the net list and the shell gallery: what `dodiruda
// --send`, `--shells`, `--get-shell`, `--put-shell` and `--server` do, in the
// current folder. Nothing is ever sent unless the player asks; what comes
// back is read within limits of size and time and printed only as text that
// cannot steer the terminal, and a fetched shell never lands over a file of
// the player's.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"

namespace netclient {

// Sends the folder's data01.dat, with kiru.dat and data01.rpl where they are,
// and prints on out what the list made of each result. 0 when the server took
// the table; 1, with the reason on err, otherwise.
int sendResults(std::string_view server, std::FILE* out, std::FILE* err);

// Prints the gallery: each shell's name, size, day it was sent, and whether
// it has colours; or that it is empty.
int listShells(std::string_view server, std::FILE* out, std::FILE* err);

// Fetches shell NAME (NAME.pcx, and its NAME.pal where it has one) into the
// folder as the player's own files. Refused when the folder already has a
// file of either name in any letter case.
int getShell(std::string_view name, std::string_view server, std::FILE* out, std::FILE* err);

// Sends the folder's shell NAME.pcx to the gallery, with NAME.pal where the
// folder has one. NAME is checked against the gallery's rule first.
int putShell(std::string_view name, std::string_view server, std::FILE* out, std::FILE* err);

// What a command line of the game asks of the net, done: the status the
// program ends with. Nothing when it asks for none of --send, --shells,
// --get-shell, --put-shell and --server, so the game is to start.
std::optional<int> runNetCommand(const cli::Program& program, const cli::Arguments& arguments);

}  // namespace netclient
