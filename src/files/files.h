// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game's own files in the current directory, as its readers find and open
// them. Only a plain file counts: a directory opens but holds nothing, and
// opening a FIFO would wait for a writer for ever, so both count as missing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// True for a plain file, reached through any symbolic links.
bool isPlainFile(const char* name);

// The file opened for reading, or nothing when it is no plain file or does
// not open.
OpenFile openPlainFile(const char* name);

// The bytes of a plain file, at most limit of them and one more where the
// file is larger, so that the caller tells one too large; nothing where no
// plain file opens.
std::optional<std::string> readPlainFile(const char* name, std::size_t limit);

// Whether a reader that must cope with a missing file finds it.
bool opensForReading(const char* name);

// True when the names are the same, letter case ignored.
bool sameNames(std::string_view a, std::string_view b);

// The real name of the plain file of the current directory whose name equals
// name, letter case ignored; a file of exactly that name wins, and of several
// that differ only in case the same one is taken every time. Nothing when
// there is none.
std::optional<std::string> findFile(std::string_view name);

// The standard text-to-integer reading (blanks, a sign, digits, the rest
// ignored), held within the range of an int where the text holds more.
std::int32_t textToInt(const char* text);
