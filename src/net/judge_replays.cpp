// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/judge_replays.h"

#include "platform/headless/backend.h"
#include "scores/proof.h"
#include "scores/scorefile.h"

namespace net {

// Judging replays takes two passes that share one MatchedReplays: matchReplays ties table entries
// to replays by index, and proveEntries follows those indices and plays what it can. Matching
// settles the well-formed replays first, and only entries still at -1 then look through the
// malformed ones. A file that cannot be read gives an error, no replays and -1 for each entry, so
// proveEntries finds nothing to do.
MatchedReplays matchReplays(const std::string& replayFile, const ScoreTable& table) {
    MatchedReplays matched;
    matched.ofEntry.fill(-1);
    const replay::ReadFile file = replay::read(replayFile);
    if (!file.error.empty()) {
        matched.error = file.error;
        return matched;
    }
    std::vector<replay::Replay> wellFormed;
    // Leads from a place in wellFormed back to one in matched.replays: if the second of three
    // replays is malformed, this holds 0 and 2, and a match of 1 becomes 2.
    std::vector<int> wellFormedAt;
    for (const replay::ReadReplay& read : file.replays) {
        const int at = static_cast<int>(matched.replays.size());
        matched.replays.push_back({at + 1, read.replay, read.error});
        if (read.error.empty()) {
            wellFormed.push_back(read.replay);
            wellFormedAt.push_back(at);
        }
    }
    const replay::Entries entries = replay::entriesOf(table);
    const std::array<int, 10> proper = replay::matchEntries(entries, wellFormed);
    // Marks malformed replays already given out, so two entries with the same name, score and
    // level cannot share one.
    std::vector<bool> taken(matched.replays.size(), false);
    for (int entry = 0; entry < 10; ++entry) {
        if (proper[entry] >= 0) matched.ofEntry[entry] = wellFormedAt[proper[entry]];
    }
    for (int entry = 0; entry < 10; ++entry) {
        const replay::Entry& e = entries[entry];
        for (std::size_t r = 0; r < matched.replays.size() && matched.ofEntry[entry] < 0; ++r) {
            const SentReplay& sent = matched.replays[r];
            if (sent.malformed.empty() || taken[r] || !replay::belongsTo(sent.replay, e.name.data(), e.score, e.level))
                continue;
            taken[r] = true;
            matched.ofEntry[entry] = static_cast<int>(r);
        }
    }
    return matched;
}

std::array<std::optional<CheckedReplay>, 10> proveEntries(const MatchedReplays& matched) {
    std::array<std::optional<CheckedReplay>, 10> checked;
    std::vector<replay::Replay> playing;
    std::vector<int> playingEntry;
    for (int entry = 0; entry < 10; ++entry) {
        if (matched.ofEntry[entry] < 0) continue;
        const SentReplay& sent = matched.replays[matched.ofEntry[entry]];
        // Filled before the malformed check, so a malformed replay still gets a result with a
        // reason, while an empty optional means the entry has no replay.
        CheckedReplay& replay = checked[entry].emplace();
        if (!sent.malformed.empty()) {
            replay.reason = "malformed: " + sent.malformed;
            continue;
        }
        replay.gameSha256 = replay::gameSha256(sent.replay);
        replay.text = replay::encode(sent.replay);
        // playing and playingEntry grow together: the proof at i goes to entry playingEntry[i].
        playing.push_back(sent.replay);
        playingEntry.push_back(entry);
    }
    if (playing.empty()) return checked;
    // The verifier's machine: time passes in every wait, and no player.
    headless::reset();
    const replay::Proofs proofs = replay::prove(replay::encodeFile(playing));
    for (std::size_t i = 0; i < playing.size(); ++i) {
        CheckedReplay& replay = *checked[playingEntry[i]];
        // An error for the whole file is given to each replay played; a list of proofs that is too
        // short fails those beyond its end.
        if (!proofs.error.empty() || i >= proofs.replays.size()) {
            replay.reason = proofs.error.empty() ? "it does not replay" : proofs.error;
            continue;
        }
        const replay::Proof& proof = proofs.replays[i];
        replay.ok = proof.ok;
        replay.reason = proof.reason;
        replay.identity = proof.identity;
        for (std::size_t s = 0; s < proof.wormAtEnd.size() && s < kiruluokka::kMaxLength; ++s) {
            replay.last.worm.x[s] = proof.wormAtEnd[s].first;
            replay.last.worm.y[s] = proof.wormAtEnd[s].second;
        }
        replay.last.ruokax = proof.foodAtEnd.first;
        replay.last.ruokay = proof.foodAtEnd.second;
    }
    return checked;
}

}  // namespace net
