// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The test program carries the judge's child, as the server does: started as
// `PROGRAM judge MODE`, it judges. A test that needs a child which breaks its
// limits names the way in DODIRUDA_JUDGE_TEST_CHILD; such a child, should it
// live through its limit, gives a well-formed answer, so that a limit that
// does not hold shows as a judgement that passed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "net/judge.h"

namespace {

constexpr const char* kAnswer = R"({"status":"ok","error":"","entries":[]})";

void answer() {
    std::fputs(kAnswer, stdout);
    std::fflush(stdout);
}

int misbehave(const std::string& how) {
    if (how == "spin") {
        // Three seconds of processor time, far past the limit.
        volatile unsigned long spins = 0;
        while (std::clock() < 3 * CLOCKS_PER_SEC) spins = spins + 1;
        answer();
        return 0;
    }
    if (how == "hog") {
        // A gibibyte in pieces, each touched, slowly enough that a limit
        // watched from outside sees it grow.
        std::vector<std::vector<char>> pieces;
        for (int i = 0; i < 128; ++i) {
            pieces.emplace_back(8 << 20, static_cast<char>(i));
            ::usleep(10000);
        }
        answer();
        return 0;
    }
    if (how == "sleep") {
        ::sleep(60);
        answer();
        return 0;
    }
    if (how == "lingers") {
        // The whole answer, then the output closed, and no end.
        answer();
        ::close(STDOUT_FILENO);
        ::sleep(60);
        return 0;
    }
    if (how == "garbage") {
        std::fputs("{\"status\": \"ok\", \"entries\": [", stdout);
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
        answer();
        return 1;
    }
    if (how == "crash") std::abort();
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "judge") {
        if (const char* how = std::getenv("DODIRUDA_JUDGE_TEST_CHILD")) return misbehave(how);
        return net::judgeChildMain(std::vector<std::string>(argv + 2, argv + argc));
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
