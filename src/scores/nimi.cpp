// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/nimi.h"

#include <cstring>

#include "display/font.h"
#include "display/screen.h"
#include "game/worm.h"
#include "menus/siirtyma.h"
#include "scores/paraskiru.h"
#include "settings/settings.h"
#include "texts/texts.h"
#include "timing/keys.h"
#include "timing/timer.h"

namespace {

constexpr int kBoxX = 100;
constexpr int kBoxY = 50;
constexpr int kBoxW = 100;
constexpr int kBoxH = 50;
constexpr int kFrames = 21;
constexpr int kStep = 5;

// The typed name's last byte: codes past the eighth character land there,
// where nothing shows or stores them.
constexpr int kLastPosition = 8;

void drawBoxAndPrompt() {
    laatikko(kBoxX, kBoxY, kBoxW, kBoxH, paletti[kPanelColour]);
    text(texts::get(texts::NimiKehote), 105, 55, paletti[kTextColour]);
}

// One frame of an animation: the box with its prompt, the shell picture over
// the part of it still covered.
void boxFrame(const GameState& game, int peitonX, int peitonW) {
    transitionFrame(kFrameTicks, [&] {
        piirrakiru(game);
        drawBoxAndPrompt();
        piirrakuva(peitonX, kBoxY, peitonX, kBoxY, peitonW, kBoxH);
    });
}

// A result and the name typed for it so far.
struct Result {
    int place;
    highScore& table;
    const char* nimi;
    const GameState& game;
};

// Puts the result into the table and saves it at once, so that a crash or a
// killed run afterwards loses nothing. Each entry from the place down takes
// the one above it; the last drops off.
void enter(const Result& result) {
    highScore& table = result.table;
    const GameState& game = result.game;
    char nimiEdella[9];
    std::int32_t tulosEdella = 0, vaikeusEdella = 0, ruoatEdella = 0;
    for (int k = result.place; k < 10; ++k) {
        char nimiNyt[9];
        std::memcpy(nimiNyt, table.nimet[k], 9);
        const std::int32_t tulosNyt = table.tulokset[k];
        const std::int32_t vaikeusNyt = table.vaikeudet[k];
        const std::int32_t ruoatNyt = table.ruoat[k];
        if (k == result.place) {
            std::memcpy(table.nimet[k], result.nimi, 9);
            table.tulokset[k] = game.pisteet;
            table.vaikeudet[k] = game.vaikeus;
            table.ruoat[k] = piecesOf(game.pisteet, game.vaikeus, 0);
            if (k == 0) tallennakiru(game.worm);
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
    tallenna(table);
}

// The result of the name box while it is open, which a quit then enters.
const Result* openNameBox = nullptr;

struct NameBoxOpen {
    explicit NameBoxOpen(const Result& result) { openNameBox = &result; }
    ~NameBoxOpen() { openNameBox = nullptr; }
};

}  // namespace

int paasikolistalle(highScore& table, const GameState& game) {
    for (int i = 0; i < 10; ++i) {
        if (table.tulokset[i] < game.pisteet) {
            lisaalistalle(i, table, game);
            return 1;
        }
    }
    return 0;
}

void lisaalistalle(int place, highScore& table, const GameState& game) {
    char nimi[9];
    std::memset(nimi, ' ', 8);
    nimi[8] = '\0';
    int paikka = 0;
    char rivi[kTextLength + 1];
    std::memset(rivi, ' ', kTextLength);
    rivi[kTextLength] = '\0';

    const Result result{place, table, nimi, game};
    {
        const NameBoxOpen open(result);
        installTick();
        nimiboxiTULO(game);
        drawBoxAndPrompt();
        presentFrame();
        int koodi = 0;
        while (koodi != kEnter) {
            koodi = nappis();
            if (koodi == kBackspace) {
                if (paikka > 0) --paikka;
                nimi[paikka] = ' ';
            } else if (koodi != kEnter) {
                nimi[paikka] = static_cast<char>(koodi);
                if (paikka < kLastPosition) ++paikka;
            }
            std::memcpy(rivi, nimi, 8);
            drawBoxAndPrompt();
            text(rivi, 105, 70, paletti[kTextColour]);
            presentFrame();
        }
    }
    enter(result);
    nimiboxiMENO(game);
    DeinitTimer();
}

void saveAtQuit(highScore& table) {
    if (openNameBox != nullptr) {
        const Result& result = *openNameBox;
        openNameBox = nullptr;
        enter(result);
    } else {
        tallenna(table);
    }
}

void nimiboxiTULO(const GameState& game) {
    if (menuscroll == 0) return;
    for (int f = 0; f < kFrames; ++f) boxFrame(game, kBoxX, kBoxW - kStep * f);
    presentFrame();
}

void nimiboxiMENO(const GameState& game) {
    if (menuscroll == 0) {
        piirrakuva(kBoxX, kBoxY, kBoxX, kBoxY, kBoxW, kBoxH);
        piirrakiru(game);
        return;
    }
    for (int f = 0; f < kFrames; ++f) {
        boxFrame(game, kBoxX + kBoxW - kStep * f, kStep * f);
    }
    presentFrame();
}
