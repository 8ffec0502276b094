// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/paraskiru.h"

#include <string>

#include "display/screen.h"
#include "files/replace.h"
#include "game/worm.h"
#include "scores/proof.h"
#include "textfile/linetab.h"
#include "timing/keys.h"

namespace {

constexpr const char* kFileName = kBestWormFileName;
// The file keeps the longest worm and the empty segment that ends it.
constexpr int kSegments = kiruluokka::kWithEnd;

// A cell that does not lie wholly in the frame can only come from an edited
// file; far out, its pixel position would not even fit in an int.
bool onField(std::int32_t sarake, std::int32_t rivi) {
    return sarake >= -8 && sarake <= (kScreenWidth - 8 - 64) / 8 && rivi >= -5 && rivi <= (kScreenHeight - 8 - 40) / 8;
}

// The first place's worm after its last step, when its replay proves: the
// worm that the table's best result left, whatever kiru.dat holds.
std::optional<kiruluokka> firstPlaceWorm() {
    const std::optional<replay::FolderReplays> folder = replay::folderReplays();
    if (!folder || folder->match[0] < 0) return std::nullopt;
    const replay::Proof proof = replay::proveOnce(folder->replays[folder->match[0]]);
    if (!proof.ok) return std::nullopt;
    kiruluokka worm;
    for (std::size_t i = 0; i < proof.wormAtEnd.size() && i < kiruluokka::kMaxLength; ++i) {
        worm.x[i] = proof.wormAtEnd[i].first;
        worm.y[i] = proof.wormAtEnd[i].second;
    }
    return worm;
}

// kiru.dat as F1 reads it: nothing for a missing file, the end of the run
// for one of too many lines, each missing line said.
std::optional<kiruluokka> savedBestWorm() {
    const BestWormContents read = readBestWorm(readTextFile(kFileName));
    if (read.verdict == Verdict::Missing) return std::nullopt;
    if (read.verdict == Verdict::TooLong) endForTooManyLines();
    reportMissingLines(read.missingLines);
    return read.worm;
}

}  // namespace

void tallennakiru(const kiruluokka& worm) {
    std::string tiedosto;
    for (int i = 0; i < kSegments; ++i) {
        tiedosto += std::to_string(worm.x[i]) + "\r\n";
        tiedosto += std::to_string(worm.y[i]) + "\r\n";
    }
    replaceFile(kFileName, tiedosto);
}

BestWormContents readBestWorm(std::optional<std::string> bytes) {
    BestWormContents read;
    if (!bytes) return read;
    LineReader tiedosto(std::move(bytes));
    if (tiedosto.tooLong()) {
        read.verdict = Verdict::TooLong;
        return read;
    }
    NumberLines lines(tiedosto);
    for (int i = 0; i < kSegments; ++i) {
        lines.read(2 * i + 1, read.worm.x[i]);
        lines.read(2 * i + 2, read.worm.y[i]);
    }
    read.missingLines = lines.missing();
    read.verdict = read.missingLines.empty() ? Verdict::Ok : Verdict::Short;
    return read;
}

void naytaparaskiru() {
    std::optional<kiruluokka> best = firstPlaceWorm();
    if (!best) best = savedBestWorm();
    if (!best) return;
    // The best worm is drawn with its food on its head.
    GameState paras;
    kiruluokka& kiru = paras.worm;
    kiru = *best;
    // The worm ends at its first segment outside the frame, as it would at an
    // empty one.
    for (int i = 0; i < kSegments; ++i) {
        if (onField(kiru.x[i], kiru.y[i])) continue;
        for (int j = i; j < kSegments; ++j) kiru.x[j] = kiru.y[j] = 0;
        break;
    }
    paras.ruokax = kiru.x[0];
    paras.ruokay = kiru.y[0];
    piirrakiru(paras);
    presentFrame();
    nappis();
}
