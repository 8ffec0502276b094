// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "mainloop/main.h"
#include "cli/programs.h"
#include "net/client.h"
#include "platform/sdl/backend.h"

// Runs the game only once the arguments, language choice and net command have each had their
// chance to end the run, so those exits, and a failed start (status 1), never reach stopMachine.
int main(int argc, char** argv) {
    const cli::Parsed parsed = cli::parse(cli::game(), argc, argv);
    if (parsed.exitStatus) return *parsed.exitStatus;
    if (!cli::chooseLanguage(cli::game(), parsed.arguments)) return 2;
    if (const std::optional<int> status = net::runNetCommand(cli::game(), parsed.arguments)) return *status;
    if (!sdl::startMachine()) return 1;
    const int status = dodirudaMain();
    sdl::stopMachine();
    return status;
}
