// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "mainloop/main.h"

#include "display/font.h"
#include "display/screen.h"
#include "game/food.h"
#include "game/peli.h"
#include "game/state.h"
#include "game/worm.h"
#include "menus/asetukset.h"
#include "menus/vaikeusaste.h"
#include "menus/valikko.h"
#include "platform/platform.h"
#include "scores/highscore.h"
#include "scores/lista.h"
#include "scores/nimi.h"
#include "shells/kuoret.h"
#include "shells/kuoriluokka.h"
#include "titles/titles.h"

namespace {

// The table the window's close button and the stop signals save, for as
// long as the table lives.
highScore* tableToKeep = nullptr;

void keepTable() {
    if (tableToKeep != nullptr) saveAtQuit(*tableToKeep);
}

struct KeptTable {
    explicit KeptTable(highScore& table) {
        tableToKeep = &table;
        platform::setQuitHook(keepTable);
    }
    ~KeptTable() {
        platform::setQuitHook(nullptr);
        tableToKeep = nullptr;
    }
};

// Runs when a game has ended: a result that beats the table is entered and
// the list shows it.
void qualify(highScore& table, const GameState& game) {
    if (paasikolistalle(table, game) == 1) enkkalista(table, game);
}

// Runs a stretch of the game; a game that ended takes the qualifying path.
void play(highScore& table, GameState& game) {
    game.peliloppu = peli(game) == 1;
    if (game.peliloppu) qualify(table, game);
}

}  // namespace

int dodirudaMain() {
    platform::setGraphicsMode();
    alkukuva();
    lataafontti();
    lataakuva();
    piirrakuva(0, 0, 0, 0, 320, 200);

    bool lopetus = false;

    GameState game;
    highScore table;
    KeptTable kept(table);
    lataaasetukset();

    drawScoreBox("0");
    presentFrame();

    while (!lopetus) {
        presentFrame();
        switch (valikko(game)) {
            case MenuChoice::Jatka:
                if (game.peliloppu) break;
                game.suunta = 0;
                play(table, game);
                break;
            case MenuChoice::UusiPeli:
                piirrakuva(79, 54, 79, 54, 160, 88);
                game.ruokax = 12;
                game.ruokay = 7;
                game.pisteet = 0;
                nollaakiru(game.worm);
                game.suunta = kRight;
                game.vanhasuunta = kRight;
                play(table, game);
                break;
            case MenuChoice::Vaikeusaste:
                // Confirming a level ends the game in progress; Esc keeps it.
                if (vaikeusaste(game) == 1) game.peliloppu = true;
                break;
            case MenuChoice::Ennatykset: enkkalista(table, game); break;
            case MenuChoice::Asetukset: asetukset(game); break;
            case MenuChoice::Kuoret:
                kuoret(game);
                // In the colours of the shell now in use; the number comes back
                // with the next food.
                drawScoreBox("");
                presentFrame();
                break;
            case MenuChoice::Lopeta:
            case MenuChoice::Esc: lopetus = true; break;
        }
    }

    fadetoblack(palette);
    tallenna(table);
    loppuTXT();
    return 0;
}
