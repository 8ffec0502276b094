// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Advisory locks between games that share a folder.
#pragma once

#include <string>

// Takes an exclusive advisory lock on an open file: waiting for it, or only
// when it is free at once. True when the lock is held. A build where no
// other game can share the folder (the browser's) holds every lock at once.
bool lockExclusively(int fd, bool wait);

// An exclusive lock on a lock file of its own, made for the purpose and
// removed again as the lock is let go, held for the object's life: a second
// game that asks for it waits until the first lets go, and a game that ends
// or is killed lets go of it. Where no lock file
// can be had (a folder the player may not write, something else at its
// name), nothing is held and the holder goes on all the same: a lone game
// needs no lock, and its writes then fail or succeed as they would anyway.
class FileLock {
public:
    explicit FileLock(const std::string& name);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string name_;
};
