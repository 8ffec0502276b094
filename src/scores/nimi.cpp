// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/nimi.h"

#include <cstring>

#include "display/font.h"
#include "display/screen.h"
#include "game/worm.h"
#include "menus/siirtyma.h"
#include "platform/platform.h"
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
// killed run afterwards loses nothing; the save merges it into the file as
// another game may have left it meanwhile.
void enter(const Result& result) {
    enterResult(result.table, result.place, result.nimi, result.game.pisteet, result.game.vaikeus, result.game.worm);
    nameNewGame(result.table, result.nimi);
    saveScores(result.table);
}

// What entering the result now would write, written into the current
// folder; the table and the name box stay as they are.
void enterProvisionally(const Result& result) {
    highScore copy = result.table;
    enter(Result{result.place, copy, result.nimi, result.game});
}

// While the name box is open the keys type the name, and a quit enters its
// result.
struct NameBoxOpen {
    explicit NameBoxOpen(const Result& result)
        : outerQuit(platform::quitHook()), outerProvisional(platform::provisionalHook()) {
        platform::setQuitHook([&result] { enter(result); });
        platform::setProvisionalHook([&result] { enterProvisionally(result); });
        platform::useKeysFor(platform::KeyUse::Typing);
    }
    ~NameBoxOpen() {
        platform::useKeysFor(platform::KeyUse::Menus);
        platform::setProvisionalHook(outerProvisional);
        platform::setQuitHook(outerQuit);
    }
    NameBoxOpen(const NameBoxOpen&) = delete;
    NameBoxOpen& operator=(const NameBoxOpen&) = delete;
    platform::QuitHook outerQuit;
    platform::QuitHook outerProvisional;
};

}  // namespace

int paasikolistalle(highScore& table, const GameState& game) {
    const int place = placeFor(table, game.pisteet);
    if (place < 0) return 0;
    lisaalistalle(place, table, game);
    return 1;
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

void saveAtQuit(highScore& table) { saveScores(table); }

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
