// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The lock games sharing a folder take: held by one at a time, gone from
// the folder once let go, and never taken through a link or a FIFO.
#include "files/lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/game_test.h"

namespace {

using testing_support::GameTest;
using testing_support::readFile;
using testing_support::writeFile;

// Whether another process finds the lock file taken.
bool takenForAnother(const char* name) {
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name, O_RDONLY);
        _exit(fd >= 0 && !lockExclusively(fd, false) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Lock = GameTest;

TEST_F(Lock, IsHeldByOneAtATimeAndLeavesNothingBehind) {
    {
        const FileLock first("data01.lck");
        ASSERT_TRUE(first.held());
        EXPECT_TRUE(takenForAnother("data01.lck"));
    }
    EXPECT_FALSE(std::filesystem::exists("data01.lck"));
    const FileLock again("data01.lck");
    EXPECT_TRUE(again.held());
}

// A lock file left by a game killed while it held it is simply taken.
TEST_F(Lock, ALeftoverLockFileIsTaken) {
    writeFile("data01.lck", "");
    const FileLock lock("data01.lck");
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(takenForAnother("data01.lck"));
}

TEST_F(Lock, IsNeverTakenThroughALinkOrOnAFifo) {
    writeFile("muu.txt", "the player's own");
    std::filesystem::create_symlink("muu.txt", "data01.lck");
    {
        const FileLock lock("data01.lck");
        EXPECT_FALSE(lock.held());
    }
    EXPECT_TRUE(std::filesystem::is_symlink("data01.lck"));
    EXPECT_EQ(readFile("muu.txt"), "the player's own");
    std::filesystem::remove("data01.lck");
    ASSERT_EQ(::mkfifo("data01.lck", 0644), 0);
    {
        const FileLock lock("data01.lck");
        EXPECT_FALSE(lock.held());
    }
    EXPECT_EQ(std::filesystem::status("data01.lck").type(), std::filesystem::file_type::fifo);
}

}  // namespace
