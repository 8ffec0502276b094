// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// yosini.pcx: a black glossy phone in a chrome rim with a blue-white
// display, in a pale studio light.
#include <cmath>

#include "phone.h"
#include "shells.h"
#include "tinyfont.h"

namespace art {
namespace {

constexpr int kOutline = 3;
constexpr int kGlow = 4;
constexpr int kHole = 5;
constexpr int kRecess = 6;

// The chrome catches bands of the room's light as its surface turns.
int chromeAt(const Ramp& chrome, double b, int x, int y) {
    const double bands = std::sin(y * 0.09 + x * 0.015) * 0.22 + std::sin(y * 0.23) * 0.06;
    return chrome.at(b * 0.8 + 0.1 + bands);
}

}  // namespace

Canvas drawYosini() {
    Canvas c;
    applyScheme(c, {{14, 24, 60}, {64, 104, 186}, {246, 250, 255}, {150, 170, 210}, {18, 36, 92}, {206, 226, 246}});
    c.setColour(kOutline, {6, 6, 10});
    c.setColour(kGlow, {110, 210, 255});
    c.setColour(kHole, {2, 2, 4});
    c.setColour(kRecess, {0, 0, 0});
    const Ramp backdrop = makeRamp(c, 41, 40, {70, 78, 96}, {150, 160, 180}, {226, 232, 242});
    const Ramp chrome = makeRamp(c, 81, 32, {34, 38, 46}, {150, 156, 170}, {255, 255, 255});
    const Ramp gloss = makeRamp(c, 113, 32, {4, 5, 8}, {34, 38, 50}, {140, 150, 176});
    const Ramp keys = makeRamp(c, 153, 24, {6, 7, 10}, {40, 44, 56}, {130, 138, 160});

    // A studio backdrop, lit from above behind the phone.
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const double spot = std::exp(-std::pow((x - 160) / 150.0, 2) - std::pow((y - 40) / 150.0, 2));
            c.set(x, y, backdrop.dithered(0.25 + 0.7 * spot - y * 0.001, x, y));
        }
    }

    const RoundRect rim{50, 2, 270, 246, 36};
    dropShadow(c, rim, 10, 8, 16, backdrop, 22);
    outlineRoundRect(c, rim, kOutline);
    shadeRoundRect(c, rim, 6, 0.6, [&](double b, int x, int y) { return chromeAt(chrome, b, x, y); });

    // The black face: a long reflection of a window runs across its upper left.
    const RoundRect face{56, 8, 264, 240, 30};
    outlineRoundRect(c, face, kOutline);
    shadeRoundRect(c, face, 5, 0.16, [&](double b, int x, int y) {
        const double across = x * 0.8 + y;
        const double streak = std::exp(-std::pow((across - 120) / 22.0, 2)) * 0.45 +
                              std::exp(-std::pow((across - 168) / 5.0, 2)) * 0.25;
        return gloss.at(b + streak * std::exp(-y / 160.0));
    });

    // The earpiece: a chrome pill with a grille of holes.
    const RoundRect ear{128, 17, 192, 26, 4.5};
    outlineRoundRect(c, ear, kOutline);
    shadeRoundRect(c, ear, 3, 0.55, [&](double b, int x, int y) { return chromeAt(chrome, b, x, y); });
    for (int y = 19; y <= 24; y += 2) {
        for (int x = 132 + (y / 2) % 2; x <= 188; x += 3) c.set(x, y, kHole);
    }

    // The display sits in a frame of black glass with a thin chrome edge.
    const RoundRect bezel{68, 42, 252, 156, 8};
    outlineRoundRect(c, bezel, chrome.at(0.55));
    fillRoundRect(c, bezel, gloss.at(0.02));
    hline(c, 77, 240, 53, kRecess);
    vline(c, 77, 53, 144, kRecess);
    drawDisplay(c);

    // Soft keys with a blue glow, the round navigation pad between them.
    for (const double x : {82.0, 196.0}) {
        const RoundRect key{x, 168, x + 42, 184, 8};
        drawKey(c, key, keys, 4, kOutline, "", kGlow);
        hline(c, static_cast<int>(x) + 12, static_cast<int>(x) + 30, 176, kGlow);
    }
    const RoundRect ring{138, 161, 182, 205, 22};
    outlineRoundRect(c, ring, kOutline);
    shadeRoundRect(c, ring, 5, 0.6, [&](double b, int x, int y) { return chromeAt(chrome, b, x, y); });
    const RoundRect pad{145, 168, 175, 198, 15};
    shadeRoundRect(c, pad, 6, 0.45, [&](double b, int, int) { return keys.at(b); });
    drawTiny(c, "+", 159, 181, kGlow);
    c.set(160, 171, kGlow);
    hline(c, 159, 161, 172, kGlow);
    c.set(160, 195, kGlow);
    hline(c, 159, 161, 194, kGlow);
    vline(c, 148, 182, 184, kGlow);
    vline(c, 149, 181, 185, kGlow);
    vline(c, 172, 182, 184, kGlow);
    vline(c, 171, 181, 185, kGlow);

    const char* numbers[] = {"1", "3"};
    for (int i = 0; i < 2; ++i) {
        const double x = 80 + i * 116;
        drawKey(c, {x, 192, x + 44, 214, 8}, keys, 4, kOutline, numbers[i], kGlow);
    }
    return c;
}

}  // namespace art
