// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Writing a file that replaces an earlier one.
#pragma once

#include <string>
#include <string_view>

// Writes bytes as the whole content of name, so that a crash or a full disk
// never leaves half a file: into a new temporary file of this writer's own
// (NAME.XXXXXX.tmp) in the same directory, renamed over name, so that two
// games writing at once never rename each other's half-written file. What
// killed writers left at such names is removed, never opened for writing. A
// name that is a symbolic link is written where the link leads and stays a
// link, but only to a regular file or to nothing: a link to a device, a
// FIFO, a socket or a directory is refused and its target left as it was.
// A file that is there keeps its permissions. A file the player may not
// write is not replaced. Where no temporary file can be made but the file
// itself may be written, it is written in place. On failure the old file
// stays, one line naming the file and the reason goes to standard error,
// and false is returned.
bool replaceFile(const std::string& name, std::string_view bytes);

// Removes what writers of name that were killed left (their NAME.XXXXXX.tmp
// files, which no writer holds any more), as every write does first: for a
// start, so that nothing a kill left waits for the next write of that file.
void removeLeftovers(const std::string& name);

// Writes all of bytes to fd, going on after a signal; false on an error.
bool writeAll(int fd, std::string_view bytes);

// Whether the player may write the file at path, as the writer decides it:
// as the system would let the player write it, so root may write anything.
bool mayWrite(const std::string& path);
