// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/highscore.h"

#include <array>
#include <cstdio>
#include <string>

#include "display/font.h"
#include "display/screen.h"
#include "files/files.h"
#include "files/replace.h"
#include "settings/settings.h"
#include "textfile/linetab.h"
#include "texts/texts.h"
#include "timing/keys.h"

namespace {

constexpr const char* kFileName = "data01.dat";

// The table block: lines 1-119 hold the 110 values of the table, scattered,
// and 9 filler lines; the settings follow on lines 120 and 121.
constexpr int kBlockLines = 119;
constexpr int kValues = 110;
constexpr int kSoundsLine = 120;
constexpr int kScrollLine = 121;

// Value slots: 0-79 the name characters (entry s / 8, character s % 8), 80-89
// the scores, 90-99 the levels, 100-109 the pieces; slots 110-118 are the
// fillers. Slot s goes to line (53 s + 17) mod 119 + 1; 53 and 119 have no
// common factor, so every slot gets a line of its own.
constexpr int lineOfSlot(int paikka) { return (paikka * 53 + 17) % kBlockLines + 1; }

constexpr std::array<int, kBlockLines + 1> slotsOfLines() {
    std::array<int, kBlockLines + 1> paikat{};
    for (int& p : paikat) p = -1;
    for (int s = 0; s < kBlockLines; ++s) paikat[lineOfSlot(s)] = s;
    return paikat;
}
constexpr std::array<int, kBlockLines + 1> kSlotOfLine = slotsOfLines();

constexpr bool everyLineHasASlot() {
    for (int rivi = 1; rivi <= kBlockLines; ++rivi) {
        if (kSlotOfLine[rivi] < 0) return false;
    }
    return true;
}
static_assert(everyLineHasASlot(), "the scatter table must give each slot a line of its own");

// A filler line: a stored value plus a fixed offset. The value is a score or
// a level of an entry, or the name character written last before the line.
enum class FillerSource { Score, Level, PreviousCharacter };
struct Filler {
    FillerSource source;
    int entry;
    int offset;
};
constexpr Filler kFillers[kBlockLines - kValues] = {
    {FillerSource::Score, 3, 7},
    {FillerSource::PreviousCharacter, 0, -3},
    {FillerSource::Level, 8, 2},
    {FillerSource::Score, 0, 0},
    {FillerSource::PreviousCharacter, 0, 11},
    {FillerSource::Level, 5, -1},
    {FillerSource::PreviousCharacter, 0, 1},
    {FillerSource::Score, 9, -4},
    {FillerSource::Level, 1, 5},
};

constexpr bool aCharacterBeforeEveryCharacterFiller() {
    for (int s = kValues; s < kBlockLines; ++s) {
        if (kFillers[s - kValues].source != FillerSource::PreviousCharacter) continue;
        bool edella = false;
        for (int rivi = 1; rivi < lineOfSlot(s); ++rivi) edella = edella || kSlotOfLine[rivi] < 80;
        if (!edella) return false;
    }
    return true;
}
static_assert(aCharacterBeforeEveryCharacterFiller(), "a filler after the last name character needs one before it");

// A game gets the bonus in the step that eats its 212th piece.
constexpr std::int64_t kBonusPieces = 212;
constexpr std::int64_t kBonus = 100;

std::int32_t multiply32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

void defaultTable(highScore& table) {
    for (int i = 0; i < 10; ++i) {
        std::snprintf(table.nimet[i], sizeof table.nimet[i], "Vorkki%d ", i);
        table.tulokset[i] = 90 - 9 * i;
        table.vaikeudet[i] = 9;
        table.ruoat[i] = 10 - i;
    }
}

void showNotice(std::string_view toinenRivi) {
    laatikko(76, 16, 171, 73, paletti[kPanelColour]);
    text(texts::get(texts::IlmoitusTiedosto), 80, 20, paletti[kWormColour]);
    text(toinenRivi, 80, 35, paletti[kWormColour]);
    text(texts::get(texts::IlmoitusUudestaan), 80, 50, paletti[kWormColour]);
    text(texts::get(texts::IlmoitusNollautuvat), 80, 65, paletti[kWormColour]);
    presentFrame();
}

// The notice stays until a key; the back buffer then shows the shell again.
void resetWithNotice(highScore& table, std::string_view toinenRivi) {
    showNotice(toinenRivi);
    defaultTable(table);
    nappis();
    piirrakuva(0, 0, 0, 0, 320, 200);
}

}  // namespace

bool isStoredResult(std::int32_t tulos, std::int32_t vaikeus, std::int32_t ruoat) {
    if (multiply32(vaikeus, ruoat) == tulos) return true;
    // A bonus result, score = level x pieces eaten + 100, whose pieces were
    // stored as score / level. Levels where 100 divides evenly already pass.
    if (vaikeus < 1 || vaikeus > 9) return false;
    const std::int64_t syodyt = static_cast<std::int64_t>(tulos) - kBonus;
    return syodyt >= kBonusPieces * vaikeus && syodyt % vaikeus == 0 && ruoat == tulos / vaikeus;
}

std::int32_t piecesOf(std::int32_t tulos, std::int32_t vaikeus, std::int32_t entiset) {
    if (vaikeus == 0 || (vaikeus == -1 && tulos == INT32_MIN)) return entiset;
    return tulos / vaikeus;
}

highScore::highScore() {
    if (!opensForReading(kFileName)) {
        resetWithNotice(*this, texts::get(texts::IlmoitusEiLoydy));
        return;
    }
    {
        // One read of the file for all the values.
        LineReader tiedosto(kFileName);
        for (int s = 0; s < kValues; ++s) {
            const int arvo = luerivi(tiedosto, lineOfSlot(s));
            if (s < 80) {
                nimet[s / 8][s % 8] = static_cast<char>(static_cast<unsigned>(arvo) & 0xFF);
            } else if (s < 90) {
                tulokset[s - 80] = arvo;
            } else if (s < 100) {
                vaikeudet[s - 90] = arvo;
            } else {
                ruoat[s - 100] = arvo;
            }
        }
    }
    for (auto& nimi : nimet) nimi[8] = '\0';
    for (int i = 0; i < 10; ++i) {
        if (!isStoredResult(tulokset[i], vaikeudet[i], ruoat[i])) {
            resetWithNotice(*this, texts::get(texts::IlmoitusMuuteltu));
            return;
        }
    }
}

void lataaasetukset() {
    if (!opensForReading(kFileName)) {
        resetSettings();
        return;
    }
    LineReader tiedosto(kFileName);
    const int aanet = luerivi(tiedosto, kSoundsLine);
    const int liuku = luerivi(tiedosto, kScrollLine);
    restoreSettings(aanet, liuku);
}

void tallenna(const highScore& table) {
    std::string tiedosto;
    auto rivi = [&tiedosto](std::int64_t arvo) { tiedosto += std::to_string(arvo) + "\r\n"; };
    std::int64_t edellinenMerkki = 0;
    for (int r = 1; r <= kBlockLines; ++r) {
        const int s = kSlotOfLine[r];
        if (s < 80) {
            edellinenMerkki = static_cast<signed char>(table.nimet[s / 8][s % 8]);
            rivi(edellinenMerkki);
        } else if (s < 90) {
            rivi(table.tulokset[s - 80]);
        } else if (s < 100) {
            rivi(table.vaikeudet[s - 90]);
        } else if (s < kValues) {
            rivi(table.ruoat[s - 100]);
        } else {
            const Filler& t = kFillers[s - kValues];
            const std::int64_t source = t.source == FillerSource::Score   ? table.tulokset[t.entry]
                                        : t.source == FillerSource::Level ? table.vaikeudet[t.entry]
                                                                          : edellinenMerkki;
            rivi(source + t.offset);
        }
    }
    rivi(sounds);
    rivi(menuscroll);
    replaceFile(kFileName, tiedosto);
}
