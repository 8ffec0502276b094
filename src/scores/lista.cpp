// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/lista.h"

#include <cstdio>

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

// Slides a panel with the ten best results down over the screen, waits for a key and slides it up
// again. enkkalista runs the loop between installTick and DeinitTimer: enkkalistaTULO brings the
// panel in, enkkalistaMENO takes it out, and F1 shows the best worm before the next round. With
// menuscroll at 0 both skip the animation.
constexpr int kBoxX = 90;
constexpr int kBoxW = 180;
constexpr int kBoxH = 180;
constexpr int kBoxTop = 10;
constexpr int kHiddenTop = -175;
// 38 frames make 37 moves of 5 pixels: -175 + 185 = 10, so the last frame lands exactly on
// kBoxTop.
constexpr int kFrames = 38;
constexpr int kStep = 5;
// The list moves a frame every tick.
constexpr int kListFrameTicks = 1;

void drawListBox(const highScore& table, int top) {
    laatikko(kBoxX, top, kBoxW, kBoxH, paletti[kPanelColour]);
    kirjoitalista(table, top + 5);
}

// What the list covered, down to where the best worm is drawn.
void restoreArea() { piirrakuva(kBoxX, 0, kBoxX, 0, kBoxW, 195); }

}  // namespace

void kirjoitalista(const highScore& table, int y) {
    text(texts::get(texts::ListaOtsikko), 100, y, paletti[kTextColour]);
    for (int k = 0; k < 10; ++k) {
        // With the panel at rest y is 15, so the rows run from 30 to 165.
        const int rivi = y + 15 * (k + 1);
        // The length is given because a name fills 8 bytes and need not end in a zero.
        text(std::string_view(table.nimet[k], 8), 100, rivi, paletti[kTextColour]);
        char tulos[kTextLength + 1];
        std::snprintf(tulos, sizeof tulos, "%d", table.tulokset[k]);
        text(tulos, 200, rivi, paletti[kTextColour]);
        if (k == 0) text("F1", 240, rivi, paletti[kTextColour]);
    }
}

void enkkalistaTULO(const highScore& table, const GameState& game) {
    if (menuscroll == 0) {
        piirrakiru(game);
        return;
    }
    for (int f = 0; f < kFrames; ++f) {
        transitionFrame(kListFrameTicks, [&] {
            // The strip the box leaves behind above itself.
            piirrakuva(kBoxX, 0, kBoxX, 0, kBoxW, 20);
            drawListBox(table, kHiddenTop + kStep * f);
        });
    }
}

void enkkalistaMENO(const highScore& table, const GameState& game) {
    if (menuscroll == 0) {
        piirrakuva(kBoxX, 0, kBoxX, 0, kBoxW, 190);
        piirrakiru(game);
        return;
    }
    for (int f = 0; f < kFrames; ++f) {
        transitionFrame(kListFrameTicks, [&] {
            // 190 rows reach the bottom of the box at its lowest, 10 + 180; the worm goes on after
            // the picture, which would otherwise cover it.
            piirrakuva(kBoxX, 0, kBoxX, 0, kBoxW, 190);
            piirrakiru(game);
            drawListBox(table, kBoxTop - kStep * f);
        });
    }
}

void enkkalista(const highScore& table, const GameState& game) {
    installTick();
    enkkalistaTULO(table, game);
    presentFrame();
    for (;;) {
        drawListBox(table, kBoxTop);
        presentFrame();
        const int koodi = nappis();
        // The list leaves before the key is looked at, so both ways on start without the box.
        enkkalistaMENO(table, game);
        // F1, and the character ";" that shares its code, show the best worm.
        if (koodi != kF1) break;
        restoreArea();
        naytaparaskiru();
        enkkalistaTULO(table, game);
    }
    DeinitTimer();
    restoreArea();
}
