// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "shells/kuoriluokka.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "display/pcx.h"
#include "display/screen.h"
#include "files/files.h"
#include "files/replace.h"
#include "platform/platform.h"
#include "shells/tiedostonimet.h"
#include "shells/varit.h"
#include "textfile/linetab.h"

namespace {

constexpr const char* kShellRecord = "kuoret.dat";
// The characters of a name that kuoret.dat and the name fields hold.
constexpr int kNameCharacters = kuoriluokka::kNameField - 1;

// A name field of 13 characters: the name, filled up with spaces, and a terminator.
void setField(char* field, const std::string& name) {
    std::memset(field, ' ', kNameCharacters);
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), kNameCharacters));
    field[kNameCharacters] = '\0';
}

void setShellName(kuoriluokka& k, int i, const std::string& name) {
    for (int c = 0; c < kuoriluokka::kNameField; ++c) {
        k.kuorinimet[c][i] = c < static_cast<int>(name.size()) ? name[c] : ' ';
    }
}

// The name of the shell in use as the first line of kuoret.dat gives it.
std::string shellRecordName(const char* line) {
    std::string name;
    for (int i = 0; i < kNameCharacters; ++i) {
        const char c = line[i];
        if (c == '\0' || c == '\n' || c == '\r') break;
        if (c == '.') return name + ".pcx";
        name += c;
    }
    return name;
}

// The real name of the shell picture that name denotes, if it can be opened.
std::optional<std::string> openableShell(const std::string& name) {
    if (!fitsShellName(name)) return std::nullopt;
    std::optional<std::string> tiedosto = findFile(name);
    if (!tiedosto || !opensForReading(tiedosto->c_str())) return std::nullopt;
    return tiedosto;
}

}  // namespace

kuoriluokka::kuoriluokka() : maara(0) {
    setField(nykyinen, "");
    setField(valittu, "");
    std::memset(kuorinimet, ' ', sizeof kuorinimet);
}

std::string shellName(const kuoriluokka& k, int i) {
    std::string name(kuoriluokka::kNameField, ' ');
    if (i < 0 || i >= kuoriluokka::kEntries) return name;
    for (int c = 0; c < kuoriluokka::kNameField; ++c) name[c] = k.kuorinimet[c][i];
    return name;
}

bool isBlankShell(const kuoriluokka& k, int i) { return shellName(k, i)[0] == ' '; }

void luekuori(kuoriluokka& k) {
    int seuraava = 1;
    for (const std::string& name : platform::pcxFiles()) {
        if (seuraava > kuoriluokka::kMaxNames) break;
        // A name that does not fit the fields is left out rather than cut,
        // since a cut name would denote another file or none.
        if (!fitsShellName(name) || sameNames(name, "font3.pcx")) continue;
        setShellName(k, seuraava, name.substr(0, name.find('.')) + ".pcx");
        ++seuraava;
    }
    k.maara = seuraava;
    setShellName(k, seuraava, "");

    // Only a plain file is read: anything else in its place names no shell.
    LineReader tiedosto(kShellRecord);
    if (tiedosto.opened() && tiedosto.readLine(1)) setField(k.nykyinen, shellRecordName(lineTab.lineBuf));
}

void tallennakuoret(kuoriluokka& k) { replaceFile(kShellRecord, std::string(k.valittu, kNameCharacters) + "\r\n"); }

void lataakuva() {
    kuoriluokka k;
    luekuori(k);
    std::optional<std::string> tiedosto = openableShell(nameInField(k.nykyinen, kNameCharacters));
    if (!tiedosto) {
        // The first picture of the directory, the font picture included.
        for (const std::string& name : platform::pcxFiles()) {
            if (!fitsShellName(name)) continue;
            setField(k.nykyinen, name);
            tiedosto = openableShell(name);
            break;
        }
    }
    if (!tiedosto) {
        const RGB vaalea{60, 60, 63};
        setcolor(1, &vaalea);
        laatikko(0, 0, kScreenWidth, kScreenHeight, 1);
        pelialueenViivat();
        return;
    }
    loadpcx(tiedosto->c_str(), kuva);
    loadpal(tiedosto->c_str(), palette);
    lataapaletti(k.nykyinen);
    setpal(palette);
    pelialueenViivat();
    presentFrame();
}
