// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The lock games sharing a folder take: the folder itself, held by one at a
// time, which nothing put in the folder turns off, waited for a bounded
// time only.
#include "files/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "support/game_test.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameTest;
using testing_support::readFile;
using testing_support::writeFile;

// Whether another process finds the folder locked.
bool takenForAnother() {
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
        _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another game holding the folder's lock, for a while or until it goes.
class Holder {
public:
    explicit Holder(std::chrono::milliseconds hold = 1h) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        std::fflush(stderr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
            ::flock(fd, LOCK_EX);
            [[maybe_unused]] const ssize_t told = ::write(ready[1], "!", 1);
            ::usleep(static_cast<useconds_t>(std::chrono::microseconds(hold).count()));
            _exit(0);
        }
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~Holder() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

using Lock = GameTest;

TEST_F(Lock, IsHeldByOneAtATimeAndLeavesNothingBehind) {
    {
        const FolderLock first;
        ASSERT_TRUE(first.held());
        EXPECT_TRUE(takenForAnother());
    }
    EXPECT_FALSE(takenForAnother());
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Whatever lies at the old lock file's name, the folder locks; a plain lock
// file of the player's, left by an earlier version, goes.
struct AtTheOldName {
    const char* name;
    std::function<void()> make;
    bool stays;
};

const AtTheOldName kAtTheOldName[] = {
    {"Nothing", [] {}, false},
    {"AnOldLockFile", [] { writeFile("data01.lck", ""); }, false},
    {"ADirectory", [] { std::filesystem::create_directory("data01.lck"); }, true},
    {"ALinkToAFile",
     [] {
         writeFile("muu.txt", "the player's own");
         std::filesystem::create_symlink("muu.txt", "data01.lck");
     },
     true},
    {"ALinkToNothing", [] { std::filesystem::create_symlink("nowhere", "data01.lck"); }, true},
    {"AFifo", [] { ::mkfifo("data01.lck", 0644); }, true},
};

class OldName : public GameTest, public ::testing::WithParamInterface<AtTheOldName> {};

TEST_P(OldName, TurnsNothingOff) {
    GetParam().make();
    {
        const FolderLock lock;
        EXPECT_TRUE(lock.held());
        EXPECT_TRUE(takenForAnother());
    }
    EXPECT_EQ(std::filesystem::symlink_status("data01.lck").type() != std::filesystem::file_type::not_found,
              GetParam().stays);
    if (std::filesystem::exists("muu.txt")) {
        EXPECT_EQ(readFile("muu.txt"), "the player's own");
    }
}

INSTANTIATE_TEST_SUITE_P(WithAnythingAt, OldName, ::testing::ValuesIn(kAtTheOldName),
                         [](const auto& info) { return std::string(info.param.name); });

// A game that holds the lock too long is waited for a bounded time, said
// once; one that lets go in time is waited for.
TEST_F(Lock, IsWaitedForABoundedTimeAndSaidSo) {
    {
        const Holder other;
        ::testing::internal::CaptureStderr();
        const FolderLock lock(300ms);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(said,
                  "dodiruda: another game is saving in this folder: waiting for it\n"
                  "dodiruda: the other game kept the folder locked for 300 ms: saving without the lock\n");
    }
    const Holder brief(100ms);
    ::testing::internal::CaptureStderr();
    const FolderLock lock(10s);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(said, "dodiruda: another game is saving in this folder: waiting for it\n");
}

}  // namespace
