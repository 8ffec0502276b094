// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "menus/vaikeusaste.h"

#include <string>

#include "display/font.h"
#include "display/screen.h"
#include "game/worm.h"
#include "menus/siirtyma.h"
#include "settings/settings.h"
#include "texts/texts.h"
#include "timing/keys.h"
#include "timing/timer.h"

namespace {

// What stands on the box: the title, the level and the slider.
void drawContents(int vaikeus) {
    text(texts::get(texts::Vaikeusaste), 114, 83, paletti[kTextColour]);
    text(std::to_string(vaikeus), 183, 97, paletti[kTextColour]);
    laatikko(112, 103, 61, 4, paletti[kTextColour]);
    laatikko(113, 104, 59, 2, paletti[kPanelColour]);
    laatikko(107 + 7 * vaikeus, 104, 1, 2, paletti[kTextColour]);
}

// The area the box covers at its largest, restored from the shell picture.
void restoreArea(const GameState& game) {
    piirrakuva(105, 77, 105, 77, 101, 37);
    piirrakiru(game);
}

}  // namespace

void vaikeusasteTULO(int vaikeus) {
    if (menuscroll == 0) return;
    // The box grows out of a point; nothing is erased between frames.
    int x = 155, y = 95, w = 1, h = 1;
    for (int frame = 0; frame < 51; ++frame) {
        transitionFrame(kFrameTicks, [&] { laatikko(x, y, w, h, paletti[kPanelColour]); });
        if (w <= 103) {
            w += 2;
            --x;
        }
        if (h <= 35) {
            h += 2;
            --y;
        }
    }
    drawContents(vaikeus);
    presentFrame();
}

void vaikeusasteMENO(const GameState& game) {
    if (menuscroll == 0) {
        restoreArea(game);
        return;
    }
    int x = 105, y = 78, w = 101, h = 36;
    for (int frame = 0; frame < 51; ++frame) {
        transitionFrame(kFrameTicks, [&] {
            restoreArea(game);
            laatikko(x, y, w, h, paletti[kPanelColour]);
        });
        if (w > 0) {
            w -= 2;
            ++x;
        }
        if (h > 0) {
            h -= 2;
            ++y;
        }
    }
}

int vaikeusaste(GameState& game) {
    int& vaikeus = game.vaikeus;
    const int entinen = vaikeus;
    installTick();
    vaikeusasteTULO(vaikeus);
    for (;;) {
        laatikko(105, 78, 101, 36, paletti[kPanelColour]);
        drawContents(vaikeus);
        presentFrame();

        switch (nappis()) {
            case kEnter:
                // Whatever level is shown, also an unchanged one, ends the
                // game in progress: the worm starts again on a clean field.
                vaikeusasteMENO(game);
                nollaakiru(game.worm);
                piirrakuva(79, 54, 79, 54, 160, 88);
                DeinitTimer();
                return 1;
            case kEsc:
                vaikeusasteMENO(game);
                DeinitTimer();
                vaikeus = entinen;
                return 0;
            case kLeft: --vaikeus; break;
            case kRight: ++vaikeus; break;
            default: break;
        }
        // The slider stops at its ends.
        if (vaikeus < 1) vaikeus = 1;
        if (vaikeus > 9) vaikeus = 9;
    }
}
