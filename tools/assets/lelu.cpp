// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// lelu.pcx: a chunky red toy phone with a yellow display frame and candy
// coloured keys, on a sky-blue cloth with white dots.
#include <cmath>

#include "phone.h"
#include "shells.h"
#include "tinyfont.h"

namespace art {
namespace {

constexpr int kOutline = 3;
constexpr int kLabel = 4;
constexpr int kHole = 5;
constexpr int kRecess = 6;

void drawCloth(Canvas& c, const Ramp& cloth) {
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // Dots on a staggered grid, a little darker towards the bottom.
            const int row = (y + 6) / 24;
            const double dx = std::fmod(x + (row % 2) * 12 + 24.0, 24.0) - 12;
            const double dy = std::fmod(y + 6.0, 24.0) - 12;
            const bool dot = dx * dx + dy * dy < 20;
            const double t = 0.55 - y * 0.0012 + (dot ? 0.4 : 0.0);
            c.set(x, y, cloth.dithered(t, x, y));
        }
    }
}

// A round candy button: a ball pressed flat, with a bright gleam.
void drawCandy(Canvas& c, double cx, double cy, double r, const Ramp& ramp, std::string_view label) {
    const RoundRect shape{cx - r, cy - r, cx + r, cy + r, r};
    outlineRoundRect(c, shape, kOutline);
    shadeRoundRect(c, shape, r * 0.8, 0.6, [&](double b, int, int) { return ramp.at(b); });
    fillEllipse(c, cx - r * 0.4, cy - r * 0.45, r * 0.28, r * 0.18, ramp.at(1.0));
    if (!label.empty()) drawTiny(c, label, static_cast<int>(cx) - 1, static_cast<int>(cy) - 2, kLabel);
}

}  // namespace

Canvas drawLelu() {
    Canvas c;
    applyScheme(c, {{52, 20, 84}, {255, 214, 64}, {60, 24, 80}, {176, 100, 40}, {255, 160, 196}, {160, 232, 214}});
    c.setColour(kOutline, {60, 8, 20});
    c.setColour(kLabel, {255, 255, 255});
    c.setColour(kHole, {70, 6, 14});
    c.setColour(kRecess, {120, 84, 10});
    const Ramp cloth = makeRamp(c, 41, 24, {40, 96, 170}, {110, 180, 240}, {246, 252, 255});
    const Ramp red = makeRamp(c, 81, 40, {96, 8, 18}, {222, 40, 40}, {255, 196, 176});
    const Ramp yellow = makeRamp(c, 121, 28, {150, 84, 0}, {250, 196, 30}, {255, 250, 200});
    const Ramp blue = makeRamp(c, 153, 20, {10, 40, 120}, {40, 120, 230}, {200, 232, 255});
    const Ramp green = makeRamp(c, 173, 20, {10, 84, 30}, {50, 190, 70}, {210, 255, 200});
    const Ramp orange = makeRamp(c, 193, 20, {140, 50, 0}, {250, 140, 20}, {255, 230, 180});

    drawCloth(c, cloth);

    const RoundRect body{38, 6, 282, 260, 64};
    dropShadow(c, body, 9, 10, 12, cloth, 10);
    outlineRoundRect(c, body, kOutline);
    shadeRoundRect(c, body, 30, 0.52, [&](double b, int x, int y) {
        const double gleam = std::exp(-std::pow((x - 82) / 18.0, 2) - std::pow((y - 40) / 12.0, 2)) * 0.35;
        return red.at(b + gleam);
    });

    // Five round speaker holes in an arc.
    for (int i = 0; i < 5; ++i) {
        const double x = 140 + i * 10;
        const double y = 19 - std::abs(i - 2) * 1.5;
        fillEllipse(c, x + 0.5, y + 1, 3, 3, red.at(0.9));
        fillEllipse(c, x, y, 3, 3, kHole);
    }

    // A fat yellow frame round the display, screwed on at its corners.
    const RoundRect frame{58, 32, 262, 166, 24};
    outlineRoundRect(c, frame, kOutline);
    shadeRoundRect(c, frame, 12, 0.6, [&](double b, int, int) { return yellow.at(b); });
    for (const auto& [sx, sy] : {std::pair{70, 44}, {249, 44}, {70, 153}, {249, 153}}) {
        fillEllipse(c, sx + 0.5, sy + 0.5, 3, 3, yellow.at(0.25));
        fillEllipse(c, sx, sy, 2.5, 2.5, yellow.at(0.85));
        hline(c, sx - 1, sx + 1, sy, yellow.at(0.3));
    }
    const RoundRect window{74, 50, 244, 148, 4};
    fillRoundRect(c, window, kRecess);
    drawDisplay(c);

    // Candy keys: blue and orange soft keys, a big green one in the middle,
    // and the first row of number keys below.
    drawCandy(c, 100, 180, 11, blue, "");
    drawCandy(c, 220, 180, 11, orange, "");
    drawCandy(c, 160, 182, 14, green, "");
    const Ramp* rowColours[] = {&orange, &blue, &yellow};
    const char* numbers[] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i) {
        drawCandy(c, 112 + i * 48, 206, 12, *rowColours[i], numbers[i]);
    }
    return c;
}

}  // namespace art
