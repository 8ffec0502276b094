// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "shells/varit.h"

#include <string>

#include "display/screen.h"
#include "files/files.h"
#include "files/replace.h"
#include "shells/tiedostonimet.h"
#include "textfile/linetab.h"

namespace {

constexpr int kDefaults[kSchemeColours] = {1, 10, 20, 30, 40};

void defaultColours() {
    for (int i = 0; i < kSchemeColours; ++i) paletti[i] = kDefaults[i];
}

}  // namespace

void lataapaletti(const char* shellName) {
    const std::optional<std::string> nimi = colourSchemeName(shellName);
    const std::optional<std::string> tiedosto = nimi ? findFile(*nimi) : std::nullopt;
    if (!tiedosto) {
        defaultColours();
        if (nimi) tallennapaletti(nimi->c_str());
        return;
    }
    LineReader lukija(tiedosto->c_str());
    if (!lukija.opened()) {
        // The file is there but cannot be read: it may still hold the
        // player's colours, so it is not replaced by the defaults.
        defaultColours();
        return;
    }
    for (int rivi = 1; rivi <= kSchemeColours; ++rivi) lukija.readNumber(rivi, paletti[rivi - 1]);
}

void tallennapaletti(const char* schemeFileName) {
    std::string bytes;
    for (int i = 0; i < kSchemeColours; ++i) bytes += std::to_string(paletti[i]) + "\r\n";
    // An existing file keeps its own letter case.
    replaceFile(findFile(schemeFileName).value_or(schemeFileName), bytes);
}
