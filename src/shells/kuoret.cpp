// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "shells/kuoret.h"

#include <cstring>
#include <string>

#include "display/font.h"
#include "display/pcx.h"
#include "display/screen.h"
#include "files/files.h"
#include "game/food.h"
#include "game/worm.h"
#include "menus/siirtyma.h"
#include "settings/settings.h"
#include "shells/editori.h"
#include "shells/tiedostonimet.h"
#include "shells/varit.h"
#include "texts/texts.h"
#include "timing/keys.h"
#include "timing/timer.h"

namespace {

constexpr int kRows = 10;
constexpr int kLastListRow = kRows - 1;
constexpr int kFrame = 1;  // this screen's frames are one tick long

constexpr texts::Id kHelp[] = {texts::KuoretOhje1, texts::KuoretOhje2, texts::KuoretOhje3};

// The visible part of the list: the entry in the top row and the cursor row.
struct ListView {
    int eka = 1;
    int rivi = 0;
};

void stepUp(const kuoriluokka& k, ListView& l) {
    if (l.rivi > 0) {
        --l.rivi;
    } else if (!isBlankShell(k, l.eka - 1)) {
        --l.eka;
    }
}

void stepDown(const kuoriluokka& k, ListView& l) {
    if (l.rivi < kLastListRow) {
        ++l.rivi;
    } else if (!isBlankShell(k, l.eka + 1 + kLastListRow)) {
        ++l.eka;
    }
    // The cursor never rests on the blank entries after the last name.
    if (isBlankShell(k, l.eka + l.rivi)) --l.rivi;
}

// The entry that names the shell in use, so that the list opens on it; a
// name that differs only in letter case still finds its entry.
int shellInUse(const kuoriluokka& k) {
    const std::string nykyinen = nameInField(k.nykyinen, kuoriluokka::kNameField - 1);
    if (nykyinen.empty()) return 1;
    for (bool tarkka : {true, false}) {
        for (int i = 0; i < kuoriluokka::kEntries; ++i) {
            const std::string name = nameInField(shellName(k, i).c_str(), kuoriluokka::kNameField);
            if (tarkka ? name == nykyinen : sameNames(name, nykyinen)) return i;
        }
    }
    return 1;
}

// Makes entry i the selected shell and loads it from its files, so that the
// shell on show is always the one the files hold now.
void chooseAndLoad(kuoriluokka& k, int i) {
    // The field keeps its terminator: a stored name never reaches its 14th character.
    const std::string entry = shellName(k, i);
    std::memset(k.valittu, ' ', kuoriluokka::kNameField - 1);
    std::memcpy(k.valittu, entry.data(), kuoriluokka::kNameField - 1);
    k.valittu[kuoriluokka::kNameField - 1] = '\0';

    const std::string name = nameInField(k.valittu, kuoriluokka::kNameField - 1);
    // A picture that has gone ends the program in loadpcx, with its message.
    const std::string tiedosto = findFile(name).value_or(name);
    lataapaletti(k.valittu);
    loadpcx(tiedosto.c_str(), kuva);
    loadpal(tiedosto.c_str(), palette);
    setpal(palette);
    pelialueenViivat();
}

void drawHelpBox(int h) {
    laatikko(5, h, 150, 95, paletti[kPanelColour]);
    for (int i = 0; i < 3; ++i) text(texts::get(kHelp[i]), 10, h + 5 + 15 * i, paletti[kTextColour]);
}

void drawListPanel(const kuoriluokka& k, int t, int first) {
    laatikko(160, t - 5, 155, 190, paletti[kPanelColour]);
    kirjoitakuoret(k, t, first);
    text(texts::get(texts::KuoretMuokkaa), 165, t + 165, paletti[kTextColour]);
}

void drawScreen(const kuoriluokka& k, const ListView& l, const GameState& game) {
    piirrakuva(0, 0, 0, 0, kScreenWidth, kScreenHeight);
    piirrakiru(game);
    laatikko(160, 5, 155, 190, paletti[kPanelColour]);
    laatikko(163, 7 + 15 * l.rivi, 149, 20, paletti[kCursorColour]);
    kirjoitakuoret(k, 10, l.eka);
    text(texts::get(texts::KuoretMuokkaa), 165, 175, paletti[kTextColour]);
    if (!isBlankShell(k, l.eka - 1)) nuoliylos();
    if (!isBlankShell(k, l.eka + kRows)) nuolialas();
    drawHelpBox(100);
    drawScoreBox("0");
}

}  // namespace

void kuoret(const GameState& game) {
    ListView l;
    kuoriluokka k;
    luekuori(k);
    installTick();
    l.eka = shellInUse(k);
    kuoretTULO(k, l.eka);
    for (;;) {
        chooseAndLoad(k, l.eka + l.rivi);
        drawScreen(k, l, game);
        presentFrame();
        const int key = nappis();
        if (key == kEnter || key == kEsc) break;
        switch (key) {
            case kUp: stepUp(k, l); break;
            case kDown: stepDown(k, l); break;
            case kPageUp:
                for (int i = 0; i < kRows; ++i) stepUp(k, l);
                break;
            case kPageDown:
                for (int i = 0; i < kRows; ++i) stepDown(k, l);
                break;
            case kF12:
                kuoretMENO(k, game, l.eka);
                editoipaletti(k.valittu, game);
                kuoretTULO(k, l.eka);
                break;
            default: break;
        }
    }
    tallennakuoret(k);
    kuoretMENO(k, game, l.eka);
    presentFrame();
    DeinitTimer();
}

void kuoretTULO(const kuoriluokka& k, int first) {
    if (menuscroll == 0) return;
    for (int t = -190; t <= 10; t += 5) {
        transitionFrame(kFrame, [&] {
            piirrakuva(160, 0, 160, 0, 155, 10);
            drawListPanel(k, t, first);
        });
    }
    for (int h = 200; h >= 100; h -= 5) {
        transitionFrame(kFrame, [&] {
            piirrakuva(5, 190, 5, 190, 150, 10);
            drawHelpBox(h);
        });
    }
}

void kuoretMENO(const kuoriluokka& k, const GameState& game, int first) {
    if (menuscroll == 0) {
        piirrakuva(160, 0, 160, 0, 155, 195);
        piirrakuva(5, 100, 5, 100, 150, 100);
        piirrakiru(game);
        return;
    }
    for (int t = 10; t >= -190; t -= 5) {
        transitionFrame(kFrame, [&] {
            piirrakuva(160, 0, 160, 0, 155, 195);
            piirrakiru(game);
            drawListPanel(k, t, first);
            drawHelpBox(100);
        });
    }
    for (int h = 100; h <= 200; h += 5) {
        transitionFrame(kFrame, [&] {
            piirrakuva(5, 100, 5, 100, 150, 100);
            piirrakiru(game);
            drawHelpBox(h);
        });
    }
}

void kirjoitakuoret(const kuoriluokka& k, int y, int first) {
    for (int i = 0; i < kRows; ++i) text(shellName(k, first + i), 185, y + 15 * i, paletti[kTextColour]);
}

void nuoliylos() {
    laatikko(169, 12, 1, 1, paletti[kTextColour]);
    laatikko(168, 13, 3, 1, paletti[kTextColour]);
    laatikko(167, 14, 5, 2, paletti[kTextColour]);
}

void nuolialas() {
    laatikko(167, 147, 5, 2, paletti[kTextColour]);
    laatikko(168, 149, 3, 1, paletti[kTextColour]);
    laatikko(169, 150, 1, 1, paletti[kTextColour]);
}
