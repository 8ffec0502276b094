// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/judge_replays.h"

#include "platform/headless/backend.h"
#include "scores/highscore.h"
#include "scores/proof.h"
#include "scores/replay.h"

namespace net {

std::optional<CheckedReplays> checkReplays(const std::string& replayFile, const highScore& table) {
    if (replayFile.size() > replay::kMaxFileBytes) return std::nullopt;
    const replay::ReadFile file = replay::read(replayFile);
    if (!file.error.empty()) return std::nullopt;
    std::vector<replay::Replay> replays;
    for (const replay::ReadReplay& read : file.replays) {
        if (!read.error.empty()) return std::nullopt;
        replays.push_back(read.replay);
    }
    // Only the replays that belong to an entry are played: the others say
    // nothing of the table, and would only spend the child's time.
    const std::array<int, 10> match = replay::matchEntries(replay::entriesOf(table), replays);
    std::vector<replay::Replay> belonging;
    CheckedReplays checked;
    checked.ofEntry.fill(-1);
    for (int entry = 0; entry < 10; ++entry) {
        if (match[entry] < 0) continue;
        checked.ofEntry[entry] = static_cast<int>(belonging.size());
        belonging.push_back(replays[match[entry]]);
    }
    // The verifier's machine: time passes in every wait, and no player.
    headless::reset();
    const replay::Proofs proofs = replay::prove(replay::encodeFile(belonging));
    if (!proofs.error.empty() || proofs.replays.size() != belonging.size()) return std::nullopt;
    for (std::size_t i = 0; i < belonging.size(); ++i) {
        const replay::Proof& proof = proofs.replays[i];
        CheckedReplay replay;
        replay.ok = proof.ok;
        replay.reason = proof.reason;
        replay.gameSha256 = proof.gameSha256;
        replay.text = replay::encode(belonging[i]);
        for (std::size_t s = 0; s < proof.wormAtEnd.size() && s < kiruluokka::kMaxLength; ++s) {
            replay.last.worm.x[s] = proof.wormAtEnd[s].first;
            replay.last.worm.y[s] = proof.wormAtEnd[s].second;
        }
        replay.last.ruokax = proof.foodAtEnd.first;
        replay.last.ruokay = proof.foodAtEnd.second;
        checked.replays.push_back(std::move(replay));
    }
    return checked;
}

}  // namespace net
