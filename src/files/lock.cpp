// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "files/lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

#ifndef __EMSCRIPTEN__
namespace {

constexpr const char* kOldLockName = "data01.lck";

void onWaitOver(int) {}

// Waits for the lock on fd until it is had or patience has passed: a timer
// of this thread's own interrupts the wait, which otherwise sleeps in the
// kernel. True when the lock is held.
bool lockWithin(int fd, std::chrono::milliseconds patience) {
    struct sigaction quiet {};
    quiet.sa_handler = onWaitOver;  // no SA_RESTART: the wait ends with EINTR
    sigemptyset(&quiet.sa_mask);
    struct sigaction before {};
    if (::sigaction(SIGALRM, &quiet, &before) != 0) return false;
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigset_t mask;
    ::pthread_sigmask(SIG_UNBLOCK, &alarm, &mask);

    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = ::gettid();  // glibc names no member for it
    timer_t timer{};
    bool held = false;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) == 0) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        // Past the deadline the timer goes on ringing, so that a ring that
        // came just before the wait began cannot leave it waiting for ever.
        constexpr long kAgainNs = 50 * 1000000;
        itimerspec due{};
        due.it_value.tv_sec = static_cast<time_t>(patience.count() / 1000);
        due.it_value.tv_nsec = static_cast<long>(patience.count() % 1000 * 1000000) + 1;
        due.it_interval.tv_nsec = kAgainNs;
        ::timer_settime(timer, 0, &due, nullptr);
        // An interruption other than the timer's waits again; past the
        // deadline, the last try does not wait.
        for (;;) {
            const bool over = std::chrono::steady_clock::now() >= deadline;
            if (::flock(fd, LOCK_EX | (over ? LOCK_NB : 0)) == 0) {
                held = true;
                break;
            }
            if (errno != EINTR || over) break;
        }
        ::timer_delete(timer);
    }
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ::sigaction(SIGALRM, &before, nullptr);
    return held;
}

// The lock file earlier versions made beside the score file: gone when it
// is a plain file of the player's, left alone otherwise.
void removeOldLockFile() {
    struct stat old;
    if (::lstat(kOldLockName, &old) == 0 && S_ISREG(old.st_mode) && old.st_uid == ::geteuid()) {
        ::unlink(kOldLockName);
    }
}

}  // namespace
#endif

FolderLock::FolderLock(std::chrono::milliseconds patience) {
#ifndef __EMSCRIPTEN__
    fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        std::fprintf(stderr, "dodiruda: the game folder cannot be locked (%s): saving without the lock\n",
                     std::strerror(errno));
        return;
    }
    removeOldLockFile();
    if (lockExclusively(fd_, false)) {
        held_ = true;
        return;
    }
    if (errno != EWOULDBLOCK) {
        std::fprintf(stderr, "dodiruda: the game folder cannot be locked (%s): saving without the lock\n",
                     std::strerror(errno));
        return;
    }
    std::fprintf(stderr, "dodiruda: another game is saving in this folder: waiting for it\n");
    held_ = lockWithin(fd_, patience);
    if (!held_) {
        std::fprintf(stderr, "dodiruda: the other game kept the folder locked for %lld ms: saving without the lock\n",
                     static_cast<long long>(patience.count()));
    }
#else
    static_cast<void>(patience);
    held_ = true;
#endif
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}
