// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The test program also stands in for a judge that misbehaves: started as
// `PROGRAM MODE` with DODIRUDA_JUDGE_TEST_CHILD naming the way, it sets the
// judge's own limits and then breaks them, dies or answers what cannot be an
// answer. Such a judge, should it live through its limit, gives a
// well-formed answer, so that a limit that does not hold shows as a
// judgement that passed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "net/judge_child.h"

namespace {

// The table's one player, told as a judge tells it before it proves the replays.
constexpr const char* kTold =
    R"({"entries":[{"place":1,"name":"416e6e2020202020","score":18,"level":9,"replay":true}]})"
    "\n";
constexpr const char* kAnswer = R"({"status":"ok","error":"","entries":[],"ignored":[]})"
                                "\n";

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

int misbehave(const std::string& how) {
    if (how == "spin") {
        // Three seconds of processor time, far past the limit.
        say(kTold);
        volatile unsigned long spins = 0;
        while (std::clock() < 3 * CLOCKS_PER_SEC) spins = spins + 1;
        say(kAnswer);
        return 0;
    }
    if (how == "hog") {
        // A gibibyte in pieces, each touched.
        say(kTold);
        std::vector<std::vector<char>> pieces;
        for (int i = 0; i < 128; ++i) pieces.emplace_back(8 << 20, static_cast<char>(i));
        say(kAnswer);
        return 0;
    }
    if (how == "waits") {
        // Answers once the test opens the named FIFO for writing and closes it.
        const int fifo = ::open(std::getenv("DODIRUDA_JUDGE_TEST_FIFO"), O_RDONLY);
        char byte;
        while (::read(fifo, &byte, 1) > 0) {
        }
        say(kAnswer);
        return 0;
    }
    if (how == "sleep") {
        ::sleep(60);
        say(kAnswer);
        return 0;
    }
    if (how == "lingers") {
        // The whole answer, then the output closed, and no end.
        say(kAnswer);
        ::close(STDOUT_FILENO);
        ::sleep(60);
        return 0;
    }
    if (how == "garbage") {
        say("{\"status\": \"ok\", \"entries\": [\n");
        return 0;
    }
    if (how == "flood") {
        const std::string block(1 << 16, '[');
        for (;;) {
            if (std::fwrite(block.data(), 1, block.size(), stdout) != block.size()) return 1;
        }
    }
    if (how == "silent") return 0;
    if (how == "fails") {
        say(kAnswer);
        return 1;
    }
    if (how == "crash") std::abort();
    if (how == "killed") {
        // As the kernel's out-of-memory killer or a keeper would.
        say(kTold);
        std::raise(SIGKILL);
    }
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    const char* how = std::getenv("DODIRUDA_JUDGE_TEST_CHILD");
    if (argc == 2 && how != nullptr &&
        (std::string(argv[1]) == net::kResultsMode || std::string(argv[1]) == net::kShellMode)) {
        net::limitJudgement();
        return misbehave(how);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
