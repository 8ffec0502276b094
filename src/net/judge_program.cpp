// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// dodiruda-judge MODE: judges the files on its standard input, as the net
// server sends them, and answers on its standard output (net/judge_child.h).
#include <sys/prctl.h>

#include <csignal>
#include <string>

#include "net/judge_child.h"

int main(int argc, char** argv) {
    net::limitJudgement();
    // A judge outlives no server that stops meanwhile.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 2) return net::kExitBadInput;
    return net::judgeMain(argv[1]);
}
