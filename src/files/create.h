// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Writing files that come from elsewhere (a shell fetched from a server, the
// player's setting of one) beside files the player may share with others.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Writes a file that must not be there yet, mode 0644 and synced: into a
// temporary name of its own, then linked to its name, which fails rather
// than replace anything that appeared meanwhile, a dangling link included.
// Nothing when it is written; otherwise the reason, in a few words.
std::optional<std::string> createNewFile(const std::string& name, std::string_view bytes);

// Where a write to path may go: path itself, or, where path is a symbolic
// link owned by the player or by root, where it leads. A link anyone else
// owns is refused with a sentence naming its owner (the number where the
// user has no name), since in a folder shared with others it may lead to a
// file of the player's that its owner could not write himself.
struct WritePlace {
    std::string path;     // empty when refused
    std::string refusal;  // why, when refused
};
WritePlace placeToWrite(const std::string& path);

// Makes the folder and the folders above it that are missing, as mkdir -p
// does; the reason when it cannot.
std::optional<std::string> makeFolders(const std::string& path);

// Removes path (a link itself, never where it leads). Nothing when it is
// gone, or was never there; otherwise the reason.
std::optional<std::string> removeFile(const std::string& path);

// Renames from over to, in one step, as rename(2) does; the reason when it
// cannot.
std::optional<std::string> renameFile(const std::string& from, const std::string& to);

// path as the full path from the root that it names now, "." and ".."
// taken out, so that a message names the very file.
std::string absolutePath(const std::string& path);
