// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "menus/valikko.h"

#include <iterator>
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

// The one description of the menu: each item, its text and where it stands.
struct Item {
    MenuChoice choice;
    texts::Id label;
    int textY;
    // Kept apart from textY because the distance varies: the bar starts one row above most labels,
    // but on the same row, 103, for UusiPeli.
    int barY;
};

constexpr Item kMenu[] = {
    {MenuChoice::Jatka, texts::Jatka, 88, 87},
    {MenuChoice::UusiPeli, texts::UusiPeli, 103, 103},
    {MenuChoice::Vaikeusaste, texts::Vaikeusaste, 118, 117},
    {MenuChoice::Ennatykset, texts::Ennatykset, 133, 132},
    {MenuChoice::Asetukset, texts::Asetukset, 148, 147},
    {MenuChoice::Kuoret, texts::Kuoret, 163, 162},
    {MenuChoice::Lopeta, texts::Lopeta, 178, 177},
};
constexpr int kItems = static_cast<int>(std::size(kMenu));
constexpr int kPanelLeft = 4;
constexpr int kPanelTop = 83;
constexpr int kPanelWidth = 100;
constexpr int kPanelHeight = 113;

// Checked while compiling, because itemOf turns a code into an index by subtraction alone. An item
// moved in kMenu but not in MenuChoice would otherwise put the cursor bar on the wrong row.
constexpr bool choicesInPanelOrder() {
    for (int i = 0; i < kItems; ++i) {
        if (kMenu[i].choice != static_cast<MenuChoice>(static_cast<int>(MenuChoice::Jatka) + i)) return false;
    }
    return true;
}
static_assert(choicesInPanelOrder(), "the items stand on the panel in the order of their codes");

// Asetukset has code 5 and Jatka 1, which gives index 4. Esc, code 99, has no item and must not be
// passed, here or to drawMenu.
int itemOf(MenuChoice choice) { return static_cast<int>(choice) - static_cast<int>(MenuChoice::Jatka); }

}  // namespace

// Differs from drawMenu in that it has no cursor bar and its labels start right at x. jatkaColour
// is a colour already taken from paletti, not an index into it.
void drawMenuPanel(int x, int jatkaColour) {
    laatikko(x, kPanelTop, kPanelWidth, kPanelHeight, paletti[kPanelColour]);
    for (int i = 0; i < kItems; ++i) {
        text(texts::get(kMenu[i].label), x, kMenu[i].textY, i == 0 ? jatkaColour : paletti[kTextColour]);
    }
}

void drawMenu(MenuChoice cursor, int jatkaColour) {
    laatikko(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight, paletti[kPanelColour]);
    // Drawn after the panel and before the labels, so that the label under the cursor stays
    // readable.
    laatikko(8, kMenu[itemOf(cursor)].barY, 88, 15, paletti[kCursorColour]);
    for (int i = 0; i < kItems; ++i) {
        text(texts::get(kMenu[i].label), 10, kMenu[i].textY, i == 0 ? jatkaColour : paletti[kTextColour]);
    }
}

// With sliding off only the worm and the food are drawn, and nothing is presented: valikko draws
// the menu over them and shows both in one frame.
void valikkoTULO(int colour, const GameState& game) {
    if (menuscroll == 0) {
        piirrakiru(game);
        return;
    }
    // x goes from -90 to 5 in 20 frames, close to the panel's resting place at kPanelLeft. Moving
    // right, the panel covers its own old image except at its left edge.
    for (int frame = 0, x = -90; frame < 20; ++frame, x += 5) {
        transitionFrame(kFrameTicks, [&] {
            // Only the strip by the picture's left edge is left behind.
            piirrakuva(0, kPanelTop, 0, kPanelTop, 6, kPanelHeight);
            piirrakiru(game);
            drawMenuPanel(x, colour);
        });
    }
}

void valikkoMENO(int colour, const GameState& game) {
    if (menuscroll == 0) {
        piirrakuva(0, kPanelTop, 0, kPanelTop, 106, kPanelHeight);
        piirrakiru(game);
        // Needed here because valikko returns straight after this, with no frame of its own to
        // show the menu gone.
        presentFrame();
        return;
    }
    // x goes from 5 to -100 in 22 frames; the panel is 100 wide, so it has left the screen in the
    // last one.
    for (int frame = 0, x = 5; frame < 22; ++frame, x -= 5) {
        transitionFrame(kFrameTicks, [&] {
            // Unlike on the way in, the panel's right edge uncovers the field, so the whole area
            // is restored each frame. At x = 5 the panel reaches column 104, inside the 106
            // restored.
            piirrakuva(0, kPanelTop, 0, kPanelTop, 106, kPanelHeight);
            piirrakiru(game);
            drawMenuPanel(x, colour);
        });
    }
}

MenuChoice valikko(const GameState& game) {
    // "Jatka" is passive while there is no game to continue.
    const int colour = game.peliloppu ? paletti[kPassiveColour] : paletti[kTextColour];
    // Started before the slide in, whose frames wait on ticks, and stopped only after the slide
    // out.
    installTick();
    valikkoTULO(colour, game);

    // The cursor starts on Jatka each time the menu opens, also when that item is passive.
    int cursor = itemOf(MenuChoice::Jatka);
    for (;;) {
        drawMenu(kMenu[cursor].choice, colour);
        presentFrame();

        // Stays empty for the arrows, unknown keys and a refused Enter; the loop then draws the
        // menu again and waits for another key.
        std::optional<MenuChoice> choice;
        switch (nappis()) {
            case kEnter: {
                const MenuChoice item = kMenu[cursor].choice;
                // Enter on a passive Jatka does nothing. The main loop can therefore take a
                // returned Jatka as a game that can go on.
                if (item != MenuChoice::Jatka || !game.peliloppu) choice = item;
                break;
            }
            case kEsc: choice = MenuChoice::Esc; break;
            case kUp: cursor = cursor == 0 ? kItems - 1 : cursor - 1; break;
            case kDown: cursor = cursor == kItems - 1 ? 0 : cursor + 1; break;
            default: break;
        }
        // The one way out for items and Esc alike, so the slide and the timer's stop cannot be
        // missed by a new choice.
        if (choice) {
            valikkoMENO(colour, game);
            DeinitTimer();
            return *choice;
        }
    }
}
