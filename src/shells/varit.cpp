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

constexpr int kOletukset[kSchemeColours] = {1, 10, 20, 30, 40};

void oletusvarit() {
    for (int i = 0; i < kSchemeColours; ++i) paletti[i] = kOletukset[i];
}

}  // namespace

void lataapaletti(const char* shellName) {
    const std::optional<std::string> nimi = varikaavionNimi(shellName);
    const std::optional<std::string> tiedosto = nimi ? etsiTiedosto(*nimi) : std::nullopt;
    if (!tiedosto) {
        oletusvarit();
        if (nimi) tallennapaletti(nimi->c_str());
        return;
    }
    LineReader lukija(tiedosto->c_str());
    if (!lukija.opened()) {
        // The file is there but cannot be read: it may still hold the
        // player's colours, so it is not replaced by the defaults.
        oletusvarit();
        return;
    }
    for (int rivi = 1; rivi <= kSchemeColours; ++rivi) lukija.readNumber(rivi, paletti[rivi - 1]);
}

void tallennapaletti(const char* schemeFileName) {
    std::string bytes;
    for (int i = 0; i < kSchemeColours; ++i) bytes += std::to_string(paletti[i]) + "\r\n";
    // An existing file keeps its own letter case.
    korvaaTiedosto(etsiTiedosto(schemeFileName).value_or(schemeFileName), bytes);
}
