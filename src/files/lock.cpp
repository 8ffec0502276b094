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
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (;;) {
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | kFlags, 0664);
        // One that the player may only read locks as well.
        if (fd < 0 && errno == EACCES) fd = ::open(name.c_str(), O_RDONLY | kFlags);
        if (fd < 0) return;
        struct stat held;
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || !lockExclusively(fd, true)) {
            ::close(fd);
            return;
        }
        // The holder before removed the file as it let go: the lock is on
        // whatever now has the name.
        struct stat named;
        if (::lstat(name.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            fd_ = fd;
            name_ = name;
            return;
        }
        ::close(fd);
    }
#else
    static_cast<void>(name);
#endif
}

FileLock::~FileLock() {
    if (fd_ < 0) return;
    // Removed while still held, so that nothing is left in the folder and a
    // game waiting on it tries again with a file of its own.
    ::unlink(name_.c_str());
    ::close(fd_);
}
