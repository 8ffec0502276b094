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
#include "scores/recorder.h"
#include "scores/stored.h"
#include "shells/kuoret.h"
#include "shells/kuoriluokka.h"
#include "titles/titles.h"

namespace {

// The window's close button and the stop signals save the table, for as
// long as the table lives.
struct KeptTable {
    explicit KeptTable(highScore& table) {
        platform::setQuitHook([&table] { saveAtQuit(table); });
        platform::setStoreHooks({[&table] { mergeUnstoredResults(table); }, [&table] { resultsStored(table); }});
    }
    ~KeptTable() {
        platform::setQuitHook(nullptr);
        platform::setStoreHooks({});
    }
};

// Runs when a game has ended: a result that beats the table is entered and
// the list shows it.
void qualify(highScore& table, const GameState& game) {
    if (paasikolistalle(table, game) == 1) enkkalista(table, game);
}

// Runs a stretch of the game; a game that ended takes the qualifying path,
// its recording with it.
void play(highScore& table, GameState& game, const replay::Recorder& recorder) {
    game.peliloppu = peli(game) == 1;
    if (!game.peliloppu) return;
    table.newGame = recorder.finish(game);
    qualify(table, game);
    table.newGame.reset();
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
    replay::Recorder recorder;
    game.tape = &recorder;
    highScore table;
    KeptTable kept(table);
    lataaasetukset(table);

    drawScoreBox("0");
    presentFrame();

    while (!lopetus) {
        presentFrame();
        switch (valikko(game)) {
            case MenuChoice::Jatka:
                if (game.peliloppu) break;
                game.suunta = 0;
                play(table, game, recorder);
                break;
            case MenuChoice::UusiPeli:
                piirrakuva(79, 54, 79, 54, 160, 88);
                resetForNewGame(game);
                recorder.start(game.vaikeus);
                play(table, game, recorder);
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
    saveScores(table);
    loppuTXT();
    return 0;
}
