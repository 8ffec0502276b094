// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// ohut.pcx: a slim modern phone, a brushed aluminium edge round a face of
// black glass, with touch keys drawn in light; in front of soft lights in
// the dark.
#include <cmath>

#include "phone.h"
#include "shells.h"

namespace art {
namespace {

constexpr int kOutline = 3;
constexpr int kIcon = 4;
constexpr int kIconDim = 5;
constexpr int kLens = 6;
constexpr int kRecess = 7;

void drawNight(Canvas& c, const Ramp& night) {
    struct Light {
        double x, y, r, strength;
    };
    static constexpr Light kLights[] = {
        {28, 40, 30, 0.35}, {300, 30, 22, 0.3}, {292, 150, 36, 0.4}, {20, 170, 24, 0.25}, {250, 95, 14, 0.2},
    };
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            double t = 0.12 + 0.22 * (1.0 - y / 200.0) * (0.6 + 0.4 * std::sin(x / 90.0));
            for (const Light& l : kLights) {
                const double d = std::hypot(x + 0.5 - l.x, y + 0.5 - l.y) / l.r;
                // Out-of-focus lights: discs with a brighter rim.
                if (d < 1.0) t += l.strength * (0.75 + 0.25 * d * d * d * d);
            }
            c.set(x, y, night.dithered(t, x, y));
        }
    }
}

}  // namespace

Canvas drawOhut() {
    Canvas c;
    applyScheme(c, {{12, 16, 24}, {204, 216, 230}, {16, 22, 32}, {112, 124, 140}, {120, 188, 248}, {236, 240, 244}});
    c.setColour(kOutline, {4, 6, 8});
    c.setColour(kIcon, {230, 240, 250});
    c.setColour(kIconDim, {90, 100, 116});
    c.setColour(kLens, {30, 40, 80});
    c.setColour(kRecess, {0, 0, 0});
    const Ramp night = makeRamp(c, 41, 32, {6, 14, 22}, {30, 80, 100}, {150, 220, 230});
    const Ramp metal = makeRamp(c, 81, 40, {50, 54, 60}, {160, 166, 174}, {250, 252, 255});
    const Ramp glass = makeRamp(c, 129, 24, {2, 3, 5}, {22, 26, 34}, {96, 104, 122});

    drawNight(c, night);

    const RoundRect edge{58, 0, 262, 250, 28};
    dropShadow(c, edge, 6, 6, 10, night, 8);
    // The volume keys on the left side, the power key on the right.
    for (const RoundRect& side : {RoundRect{55, 58, 61, 94, 2}, RoundRect{259, 48, 265, 70, 2}}) {
        outlineRoundRect(c, side, kOutline);
        shadeRoundRect(c, side, 2, 0.5, [&](double b, int, int) { return metal.at(b); });
    }
    outlineRoundRect(c, edge, kOutline);
    shadeRoundRect(c, edge, 5, 0.62, [&](double b, int x, int y) {
        // Brushed metal: fine horizontal streaks.
        const double brush = (smoothNoise(x / 24.0, y * 1.0, 21) - 0.5) * 0.12;
        return metal.at(b + brush);
    });

    // Black glass from edge to edge, its upper left catching a soft reflection.
    const RoundRect face{62, 4, 258, 246, 24};
    outlineRoundRect(c, face, kOutline);
    shadeRoundRect(c, face, 2, 0.12, [&](double b, int x, int y) {
        const double across = (x - 62) + (y - 4) * 1.6;
        const double sheen = across < 190 ? 0.3 * (1.0 - across / 190.0) : 0.0;
        return glass.at(b + sheen);
    });

    // A thin earpiece slit and the front camera.
    const RoundRect slit{136, 15, 184, 18, 1.5};
    fillRoundRect(c, slit, metal.at(0.3));
    hline(c, 138, 182, 16, metal.at(0.12));
    fillEllipse(c, 204.5, 16.5, 3, 3, glass.at(0.35));
    fillEllipse(c, 204.5, 16.5, 1.8, 1.8, kLens);
    c.set(203, 15, kIconDim);

    hline(c, 77, 240, 53, kRecess);
    vline(c, 77, 53, 144, kRecess);
    drawDisplay(c);

    // Touch keys: a back arrow, a round home key and a menu of three lines.
    for (int i = 0; i < 4; ++i) {
        c.set(100 + i, 180 - i, kIcon);
        c.set(100 + i, 180 + i, kIcon);
    }
    hline(c, 100, 112, 180, kIcon);
    const RoundRect home{153, 173, 167, 187, 7};
    outlineRoundRect(c, home, kIcon);
    for (int i = 0; i < 3; ++i) hline(c, 208, 220, 176 + i * 4, kIcon);
    // The keys' light glows faintly on the glass under them.
    hline(c, 92, 228, 194, kIconDim);
    return c;
}

}  // namespace art
