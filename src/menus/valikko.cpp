// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "menus/valikko.h"

#include <optional>

#include "display/font.h"
#include "display/screen.h"
#include "game/worm.h"
#include "menus/siirtyma.h"
#include "settings/settings.h"
#include "texts/texts.h"
#include "timing/keys.h"
#include "timing/timer.h"

namespace {

struct Item {
    texts::Id label;
    int textY;
    int barY;
};

constexpr int kItems = 7;
constexpr Item kMenu[kItems] = {
    {texts::Jatka, 88, 87},        {texts::UusiPeli, 103, 103},  {texts::Vaikeusaste, 118, 117},
    {texts::Ennatykset, 133, 132}, {texts::Asetukset, 148, 147}, {texts::Kuoret, 163, 162},
    {texts::Lopeta, 178, 177},
};
constexpr int kPanelTop = 83;
constexpr int kPanelWidth = 100;
constexpr int kPanelHeight = 113;

// The seven texts, "Jatka" in its own colour.
void piirraTekstit(int textX, int jatkaColour) {
    for (int i = 0; i < kItems; ++i) {
        text(texts::get(kMenu[i].label), textX, kMenu[i].textY, i == 0 ? jatkaColour : paletti[2]);
    }
}

}  // namespace

void valikkoTULO(int colour, const GameState& game) {
    if (menuscroll == 0) {
        piirrakiru(game);
        return;
    }
    for (int frame = 0, x = -90; frame < 20; ++frame, x += 5) {
        siirtymaruutu(kFrameTicks, [&] {
            // Only the strip by the picture's left edge is left behind.
            piirrakuva(0, kPanelTop, 0, kPanelTop, 6, kPanelHeight);
            piirrakiru(game);
            laatikko(x, kPanelTop, kPanelWidth, kPanelHeight, paletti[1]);
            piirraTekstit(x, colour);
        });
    }
}

void valikkoMENO(int colour, const GameState& game) {
    if (menuscroll == 0) {
        piirrakuva(0, kPanelTop, 0, kPanelTop, 106, kPanelHeight);
        piirrakiru(game);
        presentFrame();
        return;
    }
    for (int frame = 0, x = 5; frame < 22; ++frame, x -= 5) {
        siirtymaruutu(kFrameTicks, [&] {
            piirrakuva(0, kPanelTop, 0, kPanelTop, 106, kPanelHeight);
            piirrakiru(game);
            laatikko(x, kPanelTop, kPanelWidth, kPanelHeight, paletti[1]);
            piirraTekstit(x, colour);
        });
    }
}

MenuChoice valikko(const GameState& game) {
    // "Jatka" is passive while there is no game to continue.
    const int colour = game.peliloppu ? paletti[3] : paletti[2];
    asennaTikki();
    valikkoTULO(colour, game);

    int cursor = 1;
    for (;;) {
        laatikko(4, kPanelTop, kPanelWidth, kPanelHeight, paletti[1]);
        laatikko(8, kMenu[cursor - 1].barY, 88, 15, paletti[4]);
        piirraTekstit(10, colour);
        presentFrame();

        std::optional<MenuChoice> choice;
        switch (nappis()) {
            case kEnter: {
                const auto item = static_cast<MenuChoice>(cursor);
                if (item != MenuChoice::Jatka || !game.peliloppu) choice = item;
                break;
            }
            case kEsc: choice = MenuChoice::Esc; break;
            case kUp: cursor = cursor == 1 ? kItems : cursor - 1; break;
            case kDown: cursor = cursor == kItems ? 1 : cursor + 1; break;
            default: break;
        }
        if (choice) {
            valikkoMENO(colour, game);
            DeinitTimer();
            return *choice;
        }
    }
}
