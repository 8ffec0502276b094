// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/scorefile.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The table block: lines 1-119 hold the 110 values of the table, scattered,
// and 9 filler lines; the settings follow on lines 120 and 121.
constexpr int kBlockLines = 119;
constexpr int kValues = 110;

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

}  // namespace

void defaultTable(ScoreTable& table) {
    for (int i = 0; i < 10; ++i) {
        std::snprintf(table.nimet[i], sizeof table.nimet[i], "Vorkki%d ", i);
        table.tulokset[i] = 90 - 9 * i;
        table.vaikeudet[i] = 9;
        table.ruoat[i] = 10 - i;
    }
}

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

namespace {

// The values of data01.dat, by one read of the file: the table block's
// values and the two settings lines, each through get(line), which returns
// whether the line was there.
template <typename Get>
void readScoreTable(ScoreTable& table, std::int32_t& aanet, std::int32_t& liuku, Get get) {
    for (int s = 0; s < kValues; ++s) {
        std::int32_t arvo = -1;
        get(lineOfSlot(s), arvo);
        if (s < 80) {
            table.nimet[s / 8][s % 8] = static_cast<char>(static_cast<unsigned>(arvo) & 0xFF);
        } else if (s < 90) {
            table.tulokset[s - 80] = arvo;
        } else if (s < 100) {
            table.vaikeudet[s - 90] = arvo;
        } else {
            table.ruoat[s - 100] = arvo;
        }
    }
    for (auto& nimi : table.nimet) nimi[8] = '\0';
    get(kSoundsLine, aanet);
    get(kScrollLine, liuku);
}

bool isStoredTable(const ScoreTable& table) {
    for (int i = 0; i < 10; ++i) {
        if (!isStoredResult(table.tulokset[i], table.vaikeudet[i], table.ruoat[i])) return false;
    }
    return true;
}

}  // namespace

int placeFor(const ScoreTable& table, std::int32_t pisteet) {
    for (int i = 0; i < 10; ++i) {
        if (table.tulokset[i] < pisteet) return i;
    }
    return -1;
}

void enterAt(ScoreTable& table, int place, const char* nimi, std::int32_t pisteet, std::int32_t vaikeus) {
    char nimiEdella[9];
    std::int32_t tulosEdella = 0, vaikeusEdella = 0, ruoatEdella = 0;
    for (int k = place; k < 10; ++k) {
        char nimiNyt[9];
        std::memcpy(nimiNyt, table.nimet[k], 9);
        const std::int32_t tulosNyt = table.tulokset[k];
        const std::int32_t vaikeusNyt = table.vaikeudet[k];
        const std::int32_t ruoatNyt = table.ruoat[k];
        if (k == place) {
            std::memcpy(table.nimet[k], nimi, 9);
            table.tulokset[k] = pisteet;
            table.vaikeudet[k] = vaikeus;
            table.ruoat[k] = piecesOf(pisteet, vaikeus, 0);
        } else {
            std::memcpy(table.nimet[k], nimiEdella, 9);
            table.tulokset[k] = tulosEdella;
            table.vaikeudet[k] = vaikeusEdella;
            table.ruoat[k] = piecesOf(tulosEdella, vaikeusEdella, ruoatEdella);
        }
        std::memcpy(nimiEdella, nimiNyt, 9);
        tulosEdella = tulosNyt;
        vaikeusEdella = vaikeusNyt;
        ruoatEdella = ruoatNyt;
    }
}

std::string scoreFileBytes(const ScoreTable& table, int soundsSetting, int menuscrollSetting) {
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
    rivi(soundsSetting);
    rivi(menuscrollSetting);
    return tiedosto;
}

int scoreFileLineOf(int paikka) { return lineOfSlot(paikka); }

ScoreFileContents readScoreFile(std::optional<std::string> bytes) {
    ScoreFileContents read;
    if (!bytes) return read;
    LineReader tiedosto(std::move(bytes));
    if (tiedosto.tooLong()) {
        read.verdict = Verdict::TooLong;
        return read;
    }
    // One read of the file for all the values and the settings.
    NumberLines lines(tiedosto);
    readScoreTable(read.table, read.sounds, read.menuscroll,
                   [&lines](int rivi, std::int32_t& arvo) { lines.read(rivi, arvo); });
    read.missingLines = lines.missing();
    // The check covers the table block only.
    read.verdict = !isStoredTable(read.table)  ? Verdict::Altered
                   : read.missingLines.empty() ? Verdict::Ok
                                               : Verdict::Short;
    return read;
}
