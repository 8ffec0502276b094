// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "menus/asetukset.h"

#include "display/font.h"
#include "display/screen.h"
#include "game/worm.h"
#include "menus/siirtyma.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "texts/texts.h"
#include "timing/keys.h"
#include "timing/timer.h"

namespace {

constexpr int kItems = 3;
constexpr int kPanelTop = 100;
// The rows are 15 apart, the same step drawCursor uses; a change to one needs the other changed
// too.
constexpr int kLabelRows[kItems] = {110, 125, 140};

// Only 1 counts as on, here and in flipped, so a setting with another value shows as off and the
// next switch makes it 1.
std::string_view settingText(int setting) {
    return texts::get(setting == 1 ? texts::AsetusPaalla : texts::AsetusPoissa);
}

// The labels and values, 5 and 140 pixels from the panel's left edge.
void drawTexts(int x) {
    text(texts::get(texts::AsetusAanet), x + 5, kLabelRows[0], paletti[kTextColour]);
    text(texts::get(texts::AsetusVieritys), x + 5, kLabelRows[1], paletti[kTextColour]);
    text(texts::get(texts::AsetusLopeta), x + 5, kLabelRows[2], paletti[kTextColour]);
    text(settingText(sounds), x + 140, kLabelRows[0], paletti[kTextColour]);
    text(settingText(menuscroll), x + 140, kLabelRows[1], paletti[kTextColour]);
}

void drawPanel(int x) {
    laatikko(x, kPanelTop, 200, 60, paletti[kPanelColour]);
    drawTexts(x);
}

// The cursor counts from 1. Item 2 gives 107 + 15 = 122, so the 19 high bar starts 3 above its
// label at 125.
void drawCursor(int cursor) { laatikko(12, 107 + 15 * (cursor - 1), 194, 19, paletti[kCursorColour]); }

int flipped(int setting) { return setting == 1 ? 0 : 1; }

}  // namespace

// Moves the panel in from x = -200 to x = 5 in 42 frames; asetukset then draws it in its place at
// 10. With sliding off nothing is drawn here, as asetukset paints the whole panel anyway.
void asetuksetTULO() {
    if (menuscroll == 0) return;
    for (int frame = 0, x = -200; frame < 42; ++frame, x += 5) {
        transitionFrame(kFrameTicks, [&] {
            // The strip the panel's trailing edge uncovers.
            piirrakuva(0, kPanelTop, 0, kPanelTop, 11, 60);
            drawPanel(x);
        });
    }
}

void asetuksetMENO(const GameState& game) {
    if (menuscroll == 0) {
        // The panel's right edge is at 10 + 200, so a strip 210 wide from the picture's left edge
        // covers it. The frame is not presented here; the main loop does that before it opens the
        // menu again.
        piirrakuva(0, kPanelTop, 0, kPanelTop, 210, 60);
        piirrakiru(game);
        return;
    }
    for (int frame = 0, x = 10; frame < 42; ++frame, x -= 5) {
        // The order matters: the shell picture wipes out the old panel and the worm with it, so
        // the worm is drawn again before the panel goes on top.
        transitionFrame(kFrameTicks, [&] {
            piirrakuva(0, kPanelTop, 0, kPanelTop, 210, 60);
            piirrakiru(game);
            drawPanel(x);
        });
    }
}

void asetukset(const GameState& game) {
    // Both slides wait on the tick counter, so the timer runs from before asetuksetTULO until
    // after asetuksetMENO.
    installTick();
    int cursor = 1;
    asetuksetTULO();

    bool leave = false;
    while (!leave) {
        // Everything is painted again after each key: the panel removes the old bar and values,
        // and the texts come last so that the bar does not cover them.
        laatikko(10, kPanelTop, 200, 60, paletti[kPanelColour]);
        drawCursor(cursor);
        drawTexts(10);
        presentFrame();

        switch (nappis()) {
            case kEnter:
                if (cursor == 1) sounds = flipped(sounds);
                else if (cursor == 2) menuscroll = flipped(menuscroll);
                else leave = true;
                // Reported at each switch rather than on leaving. The last item only leaves and
                // changes no setting.
                if (!leave) platform::settingsChanged();
                break;
            case kEsc: leave = true; break;
            // The cursor wraps at both ends: up from 1 goes to 3, down from 3 to 1.
            case kUp: cursor = cursor == 1 ? kItems : cursor - 1; break;
            case kDown: cursor = cursor == kItems ? 1 : cursor + 1; break;
            default: break;
        }
    }
    // Follows menuscroll as it stands now, also when it was just switched.
    asetuksetMENO(game);
    DeinitTimer();
}
