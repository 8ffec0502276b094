// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A stored replay proved again by the game's rules, for the migration that
// makes a result its game.
#include "net/store.h"
#include "platform/headless/backend.h"
#include "scores/proof.h"
#include "scores/replay.h"

namespace net {

Reproof reproveOnGame(const std::string& replayText) {
    // Rows keep one replay's lines; the verifier reads a whole file.
    const std::string header = replay::encodeFile({});
    const std::string file = replayText.starts_with(header) ? replayText : header + replayText;
    headless::reset();
    const replay::Proofs proofs = replay::prove(file);
    if (!proofs.error.empty()) return {false, {}, proofs.error};
    if (proofs.replays.size() != 1) return {false, {}, "not one replay"};
    const replay::Proof& proof = proofs.replays.front();
    if (!proof.ok) return {false, {}, proof.reason};
    return {true, proof.identity, {}};
}

}  // namespace net
