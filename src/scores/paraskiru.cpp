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

constexpr const char* kFileName = "kiru.dat";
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

void naytaparaskiru() {
    // The best worm is drawn with its food on its head.
    GameState paras;
    kiruluokka& kiru = paras.worm;
    {
        LineReader tiedosto(kFileName);
        if (!tiedosto.opened()) return;
        for (int i = 0; i < kSegments; ++i) {
            tiedosto.readNumber(2 * i + 1, kiru.x[i]);
            tiedosto.readNumber(2 * i + 2, kiru.y[i]);
        }
    }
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
