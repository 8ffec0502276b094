// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "shells/editori.h"

#include <optional>
#include <string>

#include "display/font.h"
#include "display/screen.h"
#include "game/food.h"
#include "game/worm.h"
#include "menus/siirtyma.h"
#include "menus/valikko.h"
#include "settings/settings.h"
#include "shells/tiedostonimet.h"
#include "shells/varit.h"
#include "texts/texts.h"
#include "timing/keys.h"

namespace {

// A row for each colour of the scheme, then "Lopeta".
constexpr int kLopetaRow = kSchemeColours;

struct Row {
    texts::Id nimi;
    int labelTop;
    int sampleTop;  // unused for "Lopeta", which has no sample
    int cursorTop;
};

constexpr Row kRows[] = {
    {texts::EditoriKiru, 30, 34, 27},        {texts::EditoriValikko, 45, 49, 42}, {texts::EditoriTeksti, 60, 64, 57},
    {texts::EditoriPassiivinen, 75, 79, 72}, {texts::EditoriKursori, 90, 94, 87}, {texts::EditoriLopeta, 120, 0, 117},
};

// The main menu shows beside the editor as it would with no game to continue.
void slidingMenu(int x) { drawMenuPanel(x, paletti[kPassiveColour]); }

// The panel as it slides: seven labels, and the samples one row apart from
// the labels, the menu colour shown twice.
void slidingPanel(int p) {
    laatikko(p, 10, 200, 180, paletti[kPanelColour]);
    constexpr texts::Id kLabels[] = {texts::EditoriKiru,   texts::EditoriPelialue,    texts::EditoriValikko,
                                     texts::EditoriTeksti, texts::EditoriPassiivinen, texts::EditoriKursori};
    for (int i = 0; i < 6; ++i) text(texts::get(kLabels[i]), p + 5, 15 + 15 * i, paletti[kTextColour]);
    text(texts::get(texts::EditoriLopeta), p + 5, 120, paletti[kTextColour]);
    constexpr int kSamples[] = {kWormColour, kPanelColour, kPanelColour, kTextColour, kPassiveColour, kCursorColour};
    for (int i = 0; i < std::ssize(kSamples); ++i) laatikko(p + 160, 19 + 15 * i, 25, 7, paletti[kSamples[i]]);
}

void drawEditor(int rivi) {
    // The frame is part of the shell picture, so a new worm colour must be
    // drawn into it before the background is copied.
    pelialueenViivat();
    piirrakuva(77, 53, 77, 53, 40, 95);
    drawScoreBox("0");
    drawMenu(MenuChoice::UusiPeli, paletti[kPassiveColour]);
    laatikko(85, 57, 40, 8, paletti[kWormColour]);
    laatikko(110, 10, 200, 180, paletti[kPanelColour]);
    laatikko(112, kRows[rivi].cursorTop, 194, 21, paletti[kCursorColour]);
    for (int i = 0; i < kSchemeColours; ++i) laatikko(270, kRows[i].sampleTop, 25, 7, paletti[i]);
    for (const Row& r : kRows) text(texts::get(r.nimi), 115, r.labelTop, paletti[kTextColour]);
}

// The values have no bounds; past the largest int they go on from the
// smallest, which continues the palette where the low 8 bits left it.
int stepColour(int value, int delta) {
    return static_cast<int>(static_cast<unsigned>(value) + static_cast<unsigned>(delta));
}

}  // namespace

void editoipaletti(const char* shell, const GameState& game) {
    editoipalettiTULO();
    int rivi = 0;
    for (bool lopeta = false; !lopeta;) {
        drawEditor(rivi);
        presentFrame();
        switch (nappis()) {
            case kUp: rivi = rivi == 0 ? kLopetaRow : rivi - 1; break;
            case kDown: rivi = rivi == kLopetaRow ? 0 : rivi + 1; break;
            case kLeft:
                if (rivi < kSchemeColours) paletti[rivi] = stepColour(paletti[rivi], -1);
                break;
            case kRight:
                if (rivi < kSchemeColours) paletti[rivi] = stepColour(paletti[rivi], 1);
                break;
            case kEnter: lopeta = rivi == kLopetaRow; break;
            case kEsc: lopeta = true; break;
            default: break;
        }
    }
    if (const std::optional<std::string> nimi = colourSchemeName(shell)) tallennapaletti(nimi->c_str());
    editoipalettiMENO(game);
}

void editoipalettiTULO() {
    if (menuscroll == 0) return;
    for (int x = -90; x <= 5; x += 5) {
        transitionFrame(kFrameTicks, [&] {
            piirrakuva(0, 83, 0, 83, 6, 113);
            slidingMenu(x);
        });
    }
    for (int p = 320; p >= 110; p -= 5) {
        transitionFrame(kFrameTicks, [&] {
            piirrakuva(310, 10, 310, 10, 10, 190);
            slidingPanel(p);
        });
    }
}

void editoipalettiMENO(const GameState& game) {
    if (menuscroll == 0) {
        piirrakuva(0, 83, 0, 83, 106, 113);
        piirrakiru(game);
        return;
    }
    piirrakuva(79, 54, 79, 54, 160, 88);
    for (int x = 5; x >= -100; x -= 5) {
        transitionFrame(kFrameTicks, [&] {
            piirrakuva(0, 83, 0, 83, 106, 113);
            piirrakiru(game);
            slidingPanel(110);
            slidingMenu(x);
        });
    }
    for (int p = 110; p <= 320; p += 5) {
        transitionFrame(kFrameTicks, [&] {
            piirrakuva(110, 10, 110, 10, 210, 180);
            slidingPanel(p);
        });
    }
}
