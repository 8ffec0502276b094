// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "files/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool lockExclusively(int fd, bool wait) {
#ifdef __EMSCRIPTEN__
    // One page runs one game in its own memory: there is nobody to wait for.
    static_cast<void>(fd);
    static_cast<void>(wait);
    return true;
#else
    for (;;) {
        if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
        if (errno != EINTR) return false;
    }
#endif
}

FileLock::FileLock(const std::string& name) {
#ifndef __EMSCRIPTEN__
    // Never through a link, and never a FIFO, which would wait for a writer.
    constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.c_str(), O_RDWR | kFlags, 0664);
    // One that the player may only read locks as well.
    if (fd < 0 && errno == EACCES) fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !lockExclusively(fd, true)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
#else
    static_cast<void>(name);
#endif
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}
