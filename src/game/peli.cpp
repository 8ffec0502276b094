// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "game/peli.h"

#include "display/screen.h"
#include "game/food.h"
#include "game/worm.h"
#include "platform/platform.h"
#include "timing/keys.h"
#include "timing/timer.h"

namespace {

bool isDirection(int code) { return code == kUp || code == kDown || code == kLeft || code == kRight; }

int resumeKey(GameState& game) { return game.tape != nullptr ? game.tape->resumeKey() : nappis(); }
bool keyWaiting(GameState& game) { return game.tape != nullptr ? game.tape->keyWaiting() : platform::keyWaiting(); }
int readKey(GameState& game) { return game.tape != nullptr ? game.tape->readKey() : nappis2(); }

// The keys steer a worm from the first key of a game until it returns.
struct Steering {
    Steering() { platform::useKeysFor(platform::KeyUse::Steering); }
    ~Steering() { platform::useKeysFor(platform::KeyUse::Menus); }
    Steering(const Steering&) = delete;
    Steering& operator=(const Steering&) = delete;
};

}  // namespace

void resetForNewGame(GameState& game) {
    game.ruokax = 12;
    game.ruokay = 7;
    game.pisteet = 0;
    nollaakiru(game.worm);
    game.suunta = kRight;
    game.vanhasuunta = kRight;
}

int stepTicks(int vaikeus) { return 83 - 8 * vaikeus; }

void piirraruutu(const kiruluokka& worm) {
    int i = 0;
    while (i < kiruluokka::kMaxLength && (worm.x[i] != 0 || worm.y[i] != 0)) ++i;
    if (i == 0) return;
    // The tail's cell with a margin of 2, which also takes the bridge that
    // joined it from the left or from above.
    const int px = cellX(worm.x[i - 1]) - 2;
    const int py = cellY(worm.y[i - 1]) - 2;
    piirrakuva(px, py, px, py, 12, 12);
}

int peli(GameState& game) {
    kiruluokka& worm = game.worm;
    int& suunta = game.suunta;
    int& vanhasuunta = game.vanhasuunta;
    const Steering steering;
    if (game.drawn) piirrakiru(game);

    if (suunta == 0) {
        // Resuming: the first key restarts the worm. Esc goes straight back
        // to the menu, the game still waiting to be continued; any other key
        // that is no direction resumes the old one.
        const int key = resumeKey(game);
        if (key == kEsc) return 0;
        suunta = isDirection(key) ? key : vanhasuunta;
        // The first step is not tested, so it must not steer into the body.
        if (wouldHitBody(worm, suunta)) suunta = vanhasuunta;
    }

    alku = 0;
    const int pituus = stepTicks(game.vaikeus);
    installTick();

    int estetyt = 0;
    bool myohassa = false;
    bool loppu = false;
    while (!loppu) {
        if (game.tape != nullptr) game.tape->stepStarts();
        Counter = 0;
        // Every waiting key is read: of several directions the last counts,
        // and Esc lets the rest be read too.
        while (keyWaiting(game)) {
            const int key = readKey(game);
            if (key == kEsc) loppu = true;
            else if (isDirection(key)) suunta = key;
        }

        if (game.drawn) piirraruutu(worm);
        // The grace step: one blocked step is forgiven, the second ends it.
        estetyt = laskekiru(worm, suunta, vanhasuunta) == 1 ? estetyt + 1 : 0;
        if (estetyt == 2) {
            DeinitTimer();
            return 1;
        }

        soundOff();
        osuikoruokaan(game);
        // A step that overran is followed by one without the redraw.
        if (game.drawn) {
            if (!myohassa) piirrakiru(game);
            presentFrame();
        }

        // The one-time bonus, in the step the 212th food is eaten.
        if (game.pisteet / game.vaikeus == 212) game.pisteet += 100;

        if (Counter > pituus) myohassa = true;
        if (Counter < pituus) {
            myohassa = false;
            waitTicks(pituus);
        }
    }

    DeinitTimer();
    soundOff();
    return 0;
}
