// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Advisory locks between games that share a folder.
#pragma once

#include <chrono>

// Takes an exclusive advisory lock on an open file: waiting for it, or only
// when it is free at once. True when the lock is held. A build where no
// other game can share the folder (the browser's) holds every lock at once.
bool lockExclusively(int fd, bool wait);

// How long a save waits for another game to let go of the folder.
constexpr std::chrono::milliseconds kLockPatience{3000};

// The lock of the current folder: an exclusive flock on the folder itself,
// opened as a directory, held for the object's life. It is the lock the
// launcher takes, and nothing put in the folder can turn it off. A holder
// waits at most patience for it, saying once on standard error that another
// game holds it; past that, or where the folder cannot be locked at all, it
// says so in one line and goes on without it (a save then merges all the
// same). A lock file data01.lck of earlier versions, a plain file of the
// player's, is removed.
class FolderLock {
public:
    explicit FolderLock(std::chrono::milliseconds patience = kLockPatience);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};
