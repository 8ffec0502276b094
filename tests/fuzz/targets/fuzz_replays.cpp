// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The replay file on any bytes: read as --verify and the game read it, every
// well-formed replay written again and read back the same, each played
// again, and the file taken by the game at start-up and written at its end.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "scores/highscore.h"
#include "scores/proof.h"
#include "scores/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enterScratch();
    fuzz::resetMachine();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const replay::ReadFile read = replay::read(bytes);
    fuzz::check(read.error.empty() || read.replays.empty(), "a refused file still gave replays");
    for (const replay::ReadReplay& one : read.replays) {
        if (!one.error.empty()) continue;
        const replay::ReadFile again = replay::read(replay::encodeFile({one.replay}));
        fuzz::check(again.error.empty() && again.replays.size() == 1 && again.replays[0].error.empty() &&
                        again.replays[0].replay == one.replay,
                    "a replay written again does not read back the same");
    }

    const replay::Proofs proofs = replay::prove(bytes);
    fuzz::check(proofs.replays.size() == read.replays.size(), "the proofs are not one for each replay");
    for (const replay::Proof& proof : proofs.replays) {
        fuzz::check(!proof.ok || proof.reason.empty(), "a proven replay has a reason against it");
        fuzz::check(proof.ok || !proof.reason.empty(), "a replay that does not prove has no reason");
        fuzz::check(proof.ok == !proof.wormAtEnd.empty(), "the worm at the end goes with the proof");
        fuzz::check(proof.nameBytes.size() == 8, "a name is not eight bytes");
    }

    // The game takes the file at start-up (the default table, after the
    // missing score file's notice) and keeps what belongs to the table.
    fuzz::clearScratch();
    fuzz::writeFile("data01.rpl", data, size);
    {
        highScore table;
        saveScores(table);
    }
    fuzz::resetMachine();
    const replay::ReadFile written = replay::read(fuzz::readText("data01.rpl"));
    fuzz::check(written.error.empty(), "the game wrote a replay file it cannot read");
    for (const replay::ReadReplay& one : written.replays) {
        fuzz::check(one.error.empty(), "the game wrote a replay it cannot read");
    }
    fuzz::clearScratch();
    return 0;
}
