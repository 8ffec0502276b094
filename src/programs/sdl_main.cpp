// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "cli/programs.h"
#include "mainloop/main.h"
#include "mainloop/watch.h"
#include "netclient/client.h"
#include "netclient/server.h"
#include "platform/sdl/backend.h"

// Plays the game, or the replay of one table entry, on the SDL machine; a settled parse, a net
// command or a refused argument returns its exit status before that machine starts.
int main(int argc, char** argv) {
    const cli::Parsed parsed = cli::parse(cli::game(), argc, argv);
    if (parsed.exitStatus) return *parsed.exitStatus;
    if (!cli::chooseLanguage(cli::game(), parsed.arguments)) return 2;
    if (const std::optional<int> status = netclient::runNetCommand(cli::game(), parsed.arguments)) return *status;
    netclient::nameOnEndPage(netclient::Environment::ofProcess());
    const std::optional<int> watch = cli::watchEntry(cli::game(), parsed.arguments);
    if (!watch) return 2;
    // Entry 0 means the game itself and skips this check; an entry that cannot be watched returns
    // 1 while there is still no machine to stop.
    if (*watch != 0 && !canWatch(*watch)) return 1;
    if (!sdl::startMachine()) return 1;
    // The status is held so that the machine is stopped before main returns it.
    const int status = *watch != 0 ? dodirudaWatch(*watch) : dodirudaMain();
    sdl::stopMachine();
    return status;
}
