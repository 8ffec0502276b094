// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game folder lives in the page's memory, and the page stores what the
// game wrote once the write is done. Emscripten's own fsync pauses the game
// to write the whole folder back, so a file could be stored half written, a
// tab closed meanwhile would save a table in the middle of a change, and
// every function that reaches a write would have to be able to pause.
#include <fcntl.h>
#include <unistd.h>

extern "C" int fsync(int fd) { return ::fcntl(fd, F_GETFD) < 0 ? -1 : 0; }
