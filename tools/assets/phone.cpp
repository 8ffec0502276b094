// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "phone.h"

#include <cmath>
#include <cstdint>

#include "tinyfont.h"

namespace art {

// Holds what several pictures draw with: the interface colours, the display, repeatable noise, and
// outlined keys and slots. Pixels are palette indices, so drawDisplay shows the colours that
// applyScheme gave to its two entries. smoothNoise blends values of hashNoise, and drawKey builds
// on outlineRoundRect.
void applyScheme(Canvas& c, const Scheme& s) {
    c.setColour(kWorm, s.worm);
    c.setColour(kPanel, s.panel);
    c.setColour(kText, s.text);
    c.setColour(kPassive, s.passive);
    c.setColour(kCursor, s.cursor);
    c.setColour(kField, s.field);
}

void drawDisplay(Canvas& c) {
    fillRect(c, 78, 54, 162, 90, kWorm);
    // One pixel smaller on each side, which leaves the first fill showing as the frame.
    fillRect(c, 79, 55, 160, 88, kField);
}

double hashNoise(int x, int y, int seed) {
    // Unsigned arithmetic wraps round, so negative coordinates and overflow give defined,
    // repeatable values.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

double smoothNoise(double x, double y, int seed) {
    // Rounding down, not towards zero, keeps fx and fy within 0-1 for negative coordinates too.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    // These weights are level at 0 and 1, so no crease shows where two cells meet; 0.25 becomes
    // about 0.16.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = hashNoise(ix, iy, seed) + (hashNoise(ix + 1, iy, seed) - hashNoise(ix, iy, seed)) * sx;
    const double bottom = hashNoise(ix, iy + 1, seed) +
                          (hashNoise(ix + 1, iy + 1, seed) - hashNoise(ix, iy + 1, seed)) * sx;
    return top + (bottom - top) * sy;
}

void outlineRoundRect(Canvas& c, const RoundRect& r, int index) {
    for (int y = static_cast<int>(r.y0) - 2; y <= static_cast<int>(r.y1) + 2; ++y) {
        for (int x = static_cast<int>(r.x0) - 2; x <= static_cast<int>(r.x1) + 2; ++x) {
            const double d = r.distance(x + 0.5, y + 0.5);
            if (d >= 0 && d < 1.0) c.set(x, y, index);
        }
    }
}

void drawKey(Canvas& c, const RoundRect& r, const Ramp& ramp, double rim, int outline, std::string_view label,
             int labelIndex) {
    outlineRoundRect(c, r, outline);
    shadeRoundRect(c, r, rim, 0.62, [&](double b, int, int) { return ramp.at(b); });
    if (label.empty()) return;
    const int x = static_cast<int>(std::lround((r.x0 + r.x1) / 2.0 - tinyWidth(label) / 2.0));
    // Half of the letters' 5 pixels is 2.5.
    const int y = static_cast<int>(std::lround((r.y0 + r.y1) / 2.0 - 2.5));
    drawTiny(c, label, x, y, labelIndex);
}

void drawSlot(Canvas& c, const RoundRect& r, int dark, int lip) {
    const RoundRect below{r.x0, r.y0 + 1, r.x1, r.y1 + 1, r.radius};
    // The lip is filled first, one pixel lower; the dark shape then covers all of it but the lower
    // edge.
    fillRoundRect(c, below, lip);
    fillRoundRect(c, r, dark);
}

}  // namespace art
