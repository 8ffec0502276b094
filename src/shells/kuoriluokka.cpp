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

constexpr const char* kKuoretDat = "kuoret.dat";
// The characters of a name that kuoret.dat and the name fields hold.
constexpr int kNimenMerkit = kuoriluokka::kNameField - 1;

// A name field of 13 characters: the name, filled up with spaces, and a terminator.
void asetaKentta(char* field, const std::string& name) {
    std::memset(field, ' ', kNimenMerkit);
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), kNimenMerkit));
    field[kNimenMerkit] = '\0';
}

void asetaKuorinimi(kuoriluokka& k, int i, const std::string& name) {
    for (int c = 0; c < kuoriluokka::kNameField; ++c) {
        k.kuorinimet[c][i] = c < static_cast<int>(name.size()) ? name[c] : ' ';
    }
}

// The name of the shell in use as the first line of kuoret.dat gives it.
std::string kuoretDatinNimi(const char* line) {
    std::string name;
    for (int i = 0; i < kNimenMerkit; ++i) {
        const char c = line[i];
        if (c == '\0' || c == '\n' || c == '\r') break;
        if (c == '.') return name + ".pcx";
        name += c;
    }
    return name;
}

// The real name of the shell picture that name denotes, if it can be opened.
std::optional<std::string> avattavaKuori(const std::string& name) {
    if (!sopiiKuorenimeksi(name)) return std::nullopt;
    std::optional<std::string> tiedosto = etsiTiedosto(name);
    if (!tiedosto || !voiAvataLuettavaksi(tiedosto->c_str())) return std::nullopt;
    return tiedosto;
}

}  // namespace

kuoriluokka::kuoriluokka() : maara(0) {
    asetaKentta(nykyinen, "");
    asetaKentta(valittu, "");
    std::memset(kuorinimet, ' ', sizeof kuorinimet);
}

std::string kuorinimi(const kuoriluokka& k, int i) {
    std::string name(kuoriluokka::kNameField, ' ');
    if (i < 0 || i >= kuoriluokka::kEntries) return name;
    for (int c = 0; c < kuoriluokka::kNameField; ++c) name[c] = k.kuorinimet[c][i];
    return name;
}

bool tyhjaKuori(const kuoriluokka& k, int i) { return kuorinimi(k, i)[0] == ' '; }

void luekuori(kuoriluokka& k) {
    int seuraava = 1;
    for (const std::string& name : platform::pcxFiles()) {
        if (seuraava > kuoriluokka::kMaxNames) break;
        // A name that does not fit the fields is left out rather than cut,
        // since a cut name would denote another file or none.
        if (!sopiiKuorenimeksi(name) || samatNimet(name, "font3.pcx")) continue;
        asetaKuorinimi(k, seuraava, name.substr(0, name.find('.')) + ".pcx");
        ++seuraava;
    }
    k.maara = seuraava;
    asetaKuorinimi(k, seuraava, "");

    // Only a plain file is read: anything else in its place names no shell.
    LineReader tiedosto(kKuoretDat);
    if (tiedosto.opened() && tiedosto.readLine(1)) asetaKentta(k.nykyinen, kuoretDatinNimi(lineTab.lineBuf));
}

void tallennakuoret(kuoriluokka& k) { korvaaTiedosto(kKuoretDat, std::string(k.valittu, kNimenMerkit) + "\r\n"); }

void lataakuva() {
    kuoriluokka k;
    luekuori(k);
    std::optional<std::string> tiedosto = avattavaKuori(kentanNimi(k.nykyinen, kNimenMerkit));
    if (!tiedosto) {
        // The first picture of the directory, the font picture included.
        for (const std::string& name : platform::pcxFiles()) {
            if (!sopiiKuorenimeksi(name)) continue;
            asetaKentta(k.nykyinen, name);
            tiedosto = avattavaKuori(name);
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
