// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// harmaa.pcx: the classic grey phone with a yellow-green display, lying on a
// wooden desk.
#include <cmath>

#include "phone.h"
#include "shells.h"
#include "tinyfont.h"

namespace art {
namespace {

constexpr int kOutline = 3;
constexpr int kLabel = 4;
constexpr int kSlot = 5;
constexpr int kRecess = 6;
constexpr int kLip = 7;

void drawDesk(Canvas& c, const Ramp& wood) {
    for (int y = 0; y < kScreenHeight; ++y) {
        // Planks of uneven height, each with its own grain and tone.
        const int plank = y < 46 ? 0 : y < 101 ? 1 : y < 150 ? 2 : 3;
        const double tone = 0.42 + 0.08 * hashNoise(plank, 0, 7);
        for (int x = 0; x < kScreenWidth; ++x) {
            const double warp = smoothNoise(x / 60.0, y / 9.0 + plank * 3, 11) * 7;
            const double grain = std::sin((y + warp) * 1.3 + plank) * 0.5 + 0.5;
            const double fleck = smoothNoise(x / 3.0, y / 1.2, 12);
            double t = tone + (grain - 0.5) * 0.16 + (fleck - 0.5) * 0.06;
            const bool seam = y == 45 || y == 100 || y == 149;
            if (seam) t = 0.1;
            if (y == 46 || y == 101 || y == 150) t += 0.12;
            c.set(x, y, wood.dithered(t, x, y));
        }
    }
}

}  // namespace

Canvas drawHarmaa() {
    Canvas c;
    applyScheme(c, kGreenDisplay);
    c.setColour(kOutline, {24, 26, 32});
    c.setColour(kLabel, {44, 48, 58});
    c.setColour(kSlot, {30, 32, 38});
    c.setColour(kRecess, {10, 12, 14});
    c.setColour(kLip, {92, 98, 110});
    const Ramp wood = makeRamp(c, 41, 32, {48, 26, 14}, {132, 82, 44}, {214, 160, 102});
    const Ramp body = makeRamp(c, 81, 40, {46, 48, 56}, {142, 146, 156}, {236, 238, 242});
    const Ramp glass = makeRamp(c, 129, 24, {10, 12, 16}, {44, 48, 58}, {120, 126, 140});
    const Ramp keys = makeRamp(c, 153, 32, {52, 56, 66}, {164, 170, 182}, {246, 248, 252});
    const Ramp navi = makeRamp(c, 185, 24, {18, 34, 78}, {70, 108, 178}, {190, 214, 248});

    drawDesk(c, wood);

    const RoundRect shape{44, 4, 276, 240, 52};
    dropShadow(c, shape, 8, 9, 14, wood, 16);
    outlineRoundRect(c, shape, kOutline);
    shadeRoundRect(c, shape, 20, 0.6, [&](double b, int x, int y) {
        // A soft sheen high on the left, falling off down the body.
        const double sheen = std::exp(-std::pow((x - 92) / 38.0, 2) - std::pow((y - 60) / 70.0, 2)) * 0.12;
        return body.at(b + sheen - y * 0.0006);
    });

    // The earpiece: a row of slots above the display window.
    for (int i = 0; i < 7; ++i) {
        const double x = 141 + i * 6;
        drawSlot(c, {x, 14, x + 3, 26, 1.5}, kSlot, body.at(0.85));
    }

    // The display window, dark glass with a glare across its upper left.
    const RoundRect window{62, 34, 258, 162, 16};
    outlineRoundRect(c, window, kOutline);
    shadeRoundRect(c, window, 4, 0.32, [&](double b, int x, int y) {
        const double band = (x - 62) * 0.55 + (y - 34);
        const double glare = band > 10 && band < 40 ? 0.14 : band > 46 && band < 54 ? 0.08 : 0.0;
        return glass.at(b + glare);
    });
    // The display sits a little below the glass: shadow above and left, a lit lip below and right.
    hline(c, 76, 241, 52, kRecess);
    hline(c, 76, 241, 53, glass.at(0.05));
    vline(c, 76, 52, 145, kRecess);
    vline(c, 77, 53, 145, glass.at(0.05));
    hline(c, 77, 241, 144, kLip);
    vline(c, 240, 53, 144, kLip);
    drawDisplay(c);

    // Soft keys and the navigation key under the window, and the first row
    // of number keys where the picture ends.
    drawKey(c, {72, 170, 124, 188, 9}, keys, 5, kOutline, "", kLabel);
    drawTiny(c, "<", 84, 177, kLabel);
    drawTiny(c, ">", 109, 177, kLabel);
    drawKey(c, {134, 167, 186, 189, 11}, navi, 6, kOutline, "", kLabel);
    hline(c, 152, 168, 183, navi.at(0.9));
    drawKey(c, {196, 170, 248, 188, 9}, keys, 5, kOutline, "C", kLabel);
    const char* numbers[] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i) {
        const double x = 78 + i * 58;
        drawKey(c, {x, 195, x + 48, 216, 9}, keys, 5, kOutline, numbers[i], kLabel);
    }
    return c;
}

}  // namespace art
