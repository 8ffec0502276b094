// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/highscore.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/font.h"
#include "display/screen.h"
#include "files/files.h"
#include "files/replace.h"
#include "platform/platform.h"
#include "scores/paraskiru.h"
#include "scores/proof.h"
#include "settings/settings.h"
#include "textfile/linetab.h"
#include "texts/texts.h"
#include "timing/keys.h"

namespace {

constexpr const char* kFileName = kScoreFileName;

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

highScore::highScore() : replays(replay::readFolder()) {
    for (const char* name : {kFileName, kBestWormFileName, replay::kFileName}) removeLeftovers(name);
    ScoreFileContents read = readScoreFile(readTextFile(kFileName));
    switch (read.verdict) {
        case Verdict::Missing: resetWithNotice(*this, texts::get(texts::IlmoitusEiLoydy)); return;
        case Verdict::TooLong: endForTooManyLines();
        case Verdict::Altered:
        case Verdict::Short:
        case Verdict::Ok: break;
    }
    reportMissingLines(read.missingLines);
    static_cast<ScoreTable&>(*this) = read.table;
    readSounds = read.sounds;
    readMenuscroll = read.menuscroll;
    // The settings are kept even from a file found altered: the check covers
    // the table block only.
    settingsRead = true;
    if (read.verdict == Verdict::Altered) resetWithNotice(*this, texts::get(texts::IlmoitusMuuteltu));
}

void restoreSavedSettings() {
    LineReader tiedosto(readTextFile(kFileName));
    if (tiedosto.tooLong()) endForTooManyLines();
    if (!tiedosto.opened()) {
        resetSettings();
        return;
    }
    restoreSettings(tiedosto.number(kSoundsLine).value_or(-1), tiedosto.number(kScrollLine).value_or(-1));
}

void lataaasetukset(highScore& table) {
    if (table.settingsRead) {
        restoreSettings(table.readSounds, table.readMenuscroll);
    } else {
        resetSettings();
    }
    table.ownSounds = sounds;
    table.ownMenuscroll = menuscroll;
}

bool tallenna(const ScoreTable& table, int soundsSetting, int menuscrollSetting) {
    return replaceFile(kFileName, scoreFileBytes(table, soundsSetting, menuscrollSetting));
}

void tallenna(const highScore& table) { tallenna(table, sounds, menuscroll); }

namespace {

// A result entered at the place pushes those at or below it one down.
void pushDown(std::vector<int>& places, int place) {
    for (int& p : places) {
        if (p >= place) p = p + 1 < 10 ? p + 1 : -1;
    }
}

}  // namespace

void enterResult(highScore& table, int place, const char* nimi, std::int32_t pisteet, std::int32_t vaikeus,
                 const kiruluokka& worm) {
    enterAt(table, place, nimi, pisteet, vaikeus);
    std::vector<int> places;
    for (const EnteredResult& r : table.journal) places.push_back(r.place);
    pushDown(places, place);
    for (std::size_t i = 0; i < places.size(); ++i) table.journal[i].place = places[i];
    EnteredResult result{};
    std::memcpy(result.nimi, nimi, 9);
    result.pisteet = pisteet;
    result.vaikeus = vaikeus;
    result.worm = worm;
    result.place = place;
    table.journal.push_back(result);
}

MergedScores mergeScoreFile(const highScore& table) {
    MergedScores merged{};
    // Quietly: this read is the game's own, and a broken file was already
    // announced at the start. A file of too many lines holds no table to
    // keep, as an altered one does not.
    const ScoreFileContents levy = readScoreFile(readTextFile(kFileName));
    const bool levyKelpaa = levy.verdict == Verdict::Ok || levy.verdict == Verdict::Short;
    const std::int32_t aanet = levy.sounds, liuku = levy.menuscroll;
    merged.fromFile = levyKelpaa;
    if (levyKelpaa) {
        merged.table = levy.table;
        for (const EnteredResult& r : table.journal) {
            const int place = placeFor(merged.table, r.pisteet);
            if (place >= 0) {
                enterAt(merged.table, place, r.nimi, r.pisteet, r.vaikeus);
                pushDown(merged.places, place);
            }
            merged.places.push_back(place);
        }
    } else {
        merged.table = table;
        for (const EnteredResult& r : table.journal) merged.places.push_back(r.place);
    }
    merged.soundsSetting = !levyKelpaa || sounds != table.ownSounds ? sounds : storedSetting(aanet, kSoundsDefault);
    merged.menuscrollSetting = !levyKelpaa || menuscroll != table.ownMenuscroll
                                   ? menuscroll
                                   : storedSetting(liuku, kMenuscrollDefault);
    return merged;
}

bool saveScores(highScore& table) {
    const FolderLock lock;
    const MergedScores merged = mergeScoreFile(table);
    // The replays of the merged table's games: this game's own first, then
    // those another game has written meanwhile; only those that prove. They
    // are written before the table, so that however a save is cut short the
    // table on the disk never has a first place whose replay is still to come
    // (a replay whose entry the table lacks yet matches none).
    std::vector<replay::Replay> candidates;
    for (const replay::Replay& own : table.replays) {
        if (replay::proveOnce(own).ok) candidates.push_back(own);
    }
    for (replay::Replay& kept : replay::readFolder()) {
        if (replay::proveOnce(kept).ok) candidates.push_back(std::move(kept));
    }
    std::vector<replay::Replay> kept = replay::writeFolder(merged.table, candidates);
    const bool written = tallenna(merged.table, merged.soundsSetting, merged.menuscrollSetting);
    static_cast<ScoreTable&>(table) = merged.table;
    if (written) {
        table.replays = std::move(kept);
        // The best worm only once the table it belongs to is on the disk, so
        // that it never stands beside a table without its result.
        for (std::size_t i = 0; i < merged.places.size(); ++i) {
            if (merged.places[i] == 0) tallennakiru(table.journal[i].worm);
        }
        if (platform::folderIsAStoreCopy()) {
            table.unstored.insert(table.unstored.end(), table.journal.begin(), table.journal.end());
        }
        table.journal.clear();
        table.ownSounds = sounds;
        table.ownMenuscroll = menuscroll;
    } else {
        for (std::size_t i = 0; i < merged.places.size(); ++i) table.journal[i].place = merged.places[i];
    }
    return written;
}

void nameNewGame(highScore& table, const char* nimi8) {
    if (!table.newGame) return;
    std::memcpy(table.newGame->name.data(), nimi8, 8);
    table.replays.insert(table.replays.begin(), std::move(*table.newGame));
    table.newGame.reset();
}

namespace replay {

std::vector<Replay> keepMatching(const ScoreTable& table, const std::vector<Replay>& candidates) {
    std::vector<Replay> kept;
    std::size_t bytes = encodeFile({}).size();
    std::size_t lines = 1;
    for (const int c : matchEntries(entriesOf(table), candidates)) {
        if (c < 0) continue;
        const std::string text = encode(candidates[c]);
        const auto textLines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        // A replay that would not fit is not kept; the result stays without it.
        if (bytes + text.size() <= kMaxFileBytes && lines + textLines <= static_cast<std::size_t>(kMaxLines)) {
            bytes += text.size();
            lines += textLines;
            kept.push_back(candidates[c]);
        }
    }
    return kept;
}

std::vector<Replay> writeFolder(const ScoreTable& table, const std::vector<Replay>& candidates) {
    std::vector<Replay> kept = keepMatching(table, candidates);
    if (!kept.empty() || isPlainFile(kFileName)) replaceFile(kFileName, encodeFile(kept));
    return kept;
}

}  // namespace replay
