/*
 * Runs the program from the opening picture to the closing text: it sets up the screen, acts on
 * one menu choice after another until one ends the loop, then saves the table. The worm, food,
 * score, directions and difficulty live in dodirudaMain for the whole run, so a game left for the
 * menu can be taken up again. Between choices, peliloppu tells whether there is such a game.
 */
#include "frame/main.h"

#include "display/font.h"
#include "display/screen.h"
#include "frame/kiru.h"
#include "game/food.h"
#include "game/peli.h"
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
        // The pointer is set before the hook, and the destructor removes the hook before clearing
        // the pointer, so the hook is never in place without its table.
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
void qualify(highScore& table, int& pisteet, int& vaikeus, kiruluokka& worm, int& ruokax, int& ruokay) {
    if (paasikolistalle(table, pisteet, vaikeus, worm, ruokax, ruokay) == 1) {
        enkkalista(table, vaikeus, worm, ruokax, ruokay);
    }
}

}  // namespace

int dodirudaMain() {
    platform::setGraphicsMode();
    alkukuva();
    lataafontti();
    lataakuva();
    piirrakuva(0, 0, 0, 0, 320, 200);

    // 1 means no game is waiting, so choice 1 does nothing until a game begun by choice 2 returns
    // another value.
    int peliloppu = 1;
    int lopetus = 0;

    kiruluokka worm;
    highScore table;
    // Declared after table and so destroyed before it: the hook is gone while the table still
    // exists.
    KeptTable kept(table);
    lataaasetukset();

    int ruokax = 12;
    int ruokay = 7;
    int pisteet = 0;
    int suunta = kRight;
    int vanhasuunta = kRight;
    int vaikeus = 9;

    piirraPistelaatikko("0");
    presentFrame();

    while (lopetus != 1) {
        presentFrame();
        const int valinta = valikko(peliloppu, worm, ruokax, ruokay);
        switch (valinta) {
            case 1:
                if (peliloppu == 1) break;
                // Only suunta is cleared; vanhasuunta still holds the direction from before the
                // break.
                suunta = 0;
                peliloppu = peli(worm, ruokax, ruokay, pisteet, suunta, vanhasuunta, vaikeus);
                if (peliloppu == 1) qualify(table, pisteet, vaikeus, worm, ruokax, ruokay);
                break;
            case 2:
                piirrakuva(79, 54, 79, 54, 160, 88);
                ruokax = 12;
                ruokay = 7;
                pisteet = 0;
                nollaakiru(worm);
                suunta = kRight;
                vanhasuunta = kRight;
                peliloppu = peli(worm, ruokax, ruokay, pisteet, suunta, vanhasuunta, vaikeus);
                if (peliloppu == 1) qualify(table, pisteet, vaikeus, worm, ruokax, ruokay);
                break;
            case 3:
                // A waiting game is dropped when this adds 1 to 0. With none waiting, 1 + 1 gives
                // 2, which is brought back to 1 because choice 1 tests for exactly that.
                peliloppu += vaikeusaste(vaikeus, worm, ruokax, ruokay);
                if (peliloppu > 1) peliloppu = 1;
                break;
            case 4:
                enkkalista(table, vaikeus, worm, ruokax, ruokay);
                break;
            case 5:
                asetukset(worm, ruokax, ruokay);
                break;
            case 6:
                kuoret(worm, ruokax, ruokay, pisteet);
                // In the colours of the shell now in use; the number comes back
                // with the next food.
                piirraPistelaatikko("");
                presentFrame();
                break;
            case 7:
            case 99:
                lopetus = 1;
                break;
            default:
                break;
        }
    }

    fadetoblack(palette);
    tallenna(table);
    loppuTXT();
    return 0;
}
