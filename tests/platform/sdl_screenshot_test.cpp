// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Print Screen's file: a new one each time, and where it cannot be written,
// its name and the reason on standard error and no empty file left.
#include "platform/sdl/screenshot.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/game_test.h"

namespace {

using testing_support::GameTest;
using testing_support::readFile;

std::tm aSecond() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 22;
    time.tm_hour = 15;
    time.tm_min = 3;
    time.tm_sec = 9;
    return time;
}

// Noise, so that the PNG is far larger than a few kilobytes.
platform::machine::Picture noise() {
    platform::machine::Picture picture;
    picture.width = 320;
    picture.height = 240;
    std::mt19937 random(7);
    picture.rgb.resize(320 * 240 * 3);
    for (auto& byte : picture.rgb) byte = static_cast<std::uint8_t>(random());
    return picture;
}

class Screenshot : public GameTest {
protected:
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) out.push_back(entry.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Saves in a child, prepared first (false: status 3); its standard error.
    std::string saveInChild(bool (*prepare)()) {
        int pipeFds[2];
        EXPECT_EQ(::pipe(pipeFds), 0);
        std::fflush(stderr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(pipeFds[1], 2);
            ::close(pipeFds[0]);
            if (!prepare()) _exit(3);
            sdl::saveScreenshot(noise(), aSecond());
            _exit(0);
        }
        ::close(pipeFds[1]);
        std::string error;
        char buffer[256];
        for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, got);
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not be prepared";
        return error;
    }
};

TEST_F(Screenshot, IsANewFileEachTime) {
    sdl::saveScreenshot(noise(), aSecond());
    sdl::saveScreenshot(noise(), aSecond());
    EXPECT_EQ(names(),
              (std::vector<std::string>{"dodiruda-2026-12-22-150309-2.png", "dodiruda-2026-12-22-150309.png"}));
    EXPECT_EQ(readFile("dodiruda-2026-12-22-150309.png").substr(1, 3), "PNG");
}

// A full disk: the file size limit stands in for it, as the tests run as root.
TEST_F(Screenshot, ThatFillsTheDiskIsNamedWithTheReasonAndLeavesNoFile) {
    const std::string error = saveInChild([] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    EXPECT_EQ(error, "dodiruda: dodiruda-2026-12-22-150309.png was not saved: File too large\n");
    EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(Screenshot, InAFolderThePlayerMayNotWriteIsNamedWithTheReason) {
    constexpr uid_t kNobody = 65534;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                          std::filesystem::perms::others_exec);
    const std::string error = saveInChild([] {
        return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
    });
    if (::geteuid() == 0 || ::access(dir.c_str(), W_OK) != 0) {
        EXPECT_EQ(error, "dodiruda: dodiruda-2026-12-22-150309.png was not saved: Permission denied\n");
        EXPECT_EQ(names(), std::vector<std::string>{});
    }
}

}  // namespace
