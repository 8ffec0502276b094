// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/paraskiru.h"

#include <string>

#include "display/screen.h"
#include "files/replace.h"
#include "game/worm.h"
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
    BestWormContents read = readBestWorm(readTextFile(kFileName));
    if (read.verdict == Verdict::Missing) return;
    if (read.verdict == Verdict::TooLong) endForTooManyLines();
    reportMissingLines(read.missingLines);
    // The best worm is drawn with its food on its head.
    GameState paras;
    kiruluokka& kiru = paras.worm;
    kiru = read.worm;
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
