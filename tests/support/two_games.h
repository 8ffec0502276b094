// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Real games racing on one folder: dodiruda-replay processes started on
// scripts in the current directory, and one of them held at its first write
// while others run. Shared by the two-games tests and the kill rounds.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "files/lock.h"

namespace testing_support {

// A game on the script, its standard output and error into NAME.out.
inline pid_t startGameOn(const char* program, const std::string& script, const std::string& name) {
    std::ofstream(name + ".replay", std::ios::binary) << script;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open((name + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(program, program, (name + ".replay").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

inline std::string gameOutput(const std::string& name) {
    std::ifstream in(name + ".out", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether an event of the folder is a game's first step of a write of its
// results: saying that it waits for the folder's lock, or making a temporary
// file for the score file or the best worm (a writer without the lock
// begins there).
inline bool beginsAWrite(const inotify_event& event, const std::string& name) {
    if (event.len == 0) return false;
    const std::string file = event.name;
    if ((event.mask & IN_MODIFY) != 0) {
        return file == name + ".out" && gameOutput(name).find("another game is saving") != std::string::npos;
    }
    const bool temporary = file.size() > 4 && file.compare(file.size() - 4, 4, ".tmp") == 0;
    return temporary && (file.rfind("data01.dat.", 0) == 0 || file.rfind("kiru.dat.", 0) == 0);
}

// Starts a game and stops it as it begins its first write: as it finds the
// folder's lock taken. Once it is stopped the lock is let go, so that
// another game can run from start to end meanwhile. False when the game
// never came to write.
inline bool startHeldAtItsFirstWrite(const char* program, const std::string& script, const std::string& name,
                                     pid_t& pid) {
    const FolderLock held;
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(watch, ".", IN_CREATE | IN_MODIFY);
    pid = startGameOn(program, script, name);
    bool began = false;
    alignas(inotify_event) char events[4096];
    pollfd wait{watch, POLLIN, 0};
    while (!began && ::poll(&wait, 1, 60000) == 1) {
        const ssize_t got = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            began = began || beginsAWrite(*event, name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    ::kill(pid, SIGSTOP);
    int status = 0;
    ::waitpid(pid, &status, WUNTRACED);
    return began && WIFSTOPPED(status);
}

}  // namespace testing_support
