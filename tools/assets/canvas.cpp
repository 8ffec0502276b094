// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

// Draws shapes into a grid of palette indices. Pixels are written through Canvas::set, which drops
// those outside the picture, so a shape may hang over an edge. Rounded rectangles rest on a signed
// distance: its sign picks the covered pixels, its slope tilts the rim towards the light, and a
// shader turns the resulting brightness into an index. Ramps tie brightness to runs of palette
// entries. dropShadow reads pixels back, so the background must be drawn before it and the shape
// that casts the shadow after it.
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

int toByte(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

// Light from the upper left and a little from the viewer's side.
constexpr double kLightX = -0.45, kLightY = -0.62, kLightZ = 0.64;

Rgb mix(Rgb a, Rgb b, double t) {
    t = clamp01(t);
    return {toByte(a.r + (b.r - a.r) * t), toByte(a.g + (b.g - a.g) * t), toByte(a.b + (b.b - a.b) * t)};
}

}  // namespace

// The index keeps its low eight bits only, so 256 would be stored as 0.
void Canvas::set(int x, int y, int index) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    pixels[static_cast<std::size_t>(y) * kScreenWidth + x] = static_cast<std::uint8_t>(index);
}

// Outside the picture the answer is -1, which no stored index can equal.
int Canvas::at(int x, int y) const {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return -1;
    return pixels[static_cast<std::size_t>(y) * kScreenWidth + x];
}

// The index wraps at 256, while colour parts beyond 0-255 are clamped.
void Canvas::setColour(int index, Rgb c) {
    const std::size_t at = static_cast<std::size_t>(index & 0xFF) * 3;
    palette[at] = static_cast<std::uint8_t>(toByte(c.r));
    palette[at + 1] = static_cast<std::uint8_t>(toByte(c.g));
    palette[at + 2] = static_cast<std::uint8_t>(toByte(c.b));
}

Rgb Canvas::colour(int index) const {
    const std::size_t at = static_cast<std::size_t>(index & 0xFF) * 3;
    return {palette[at], palette[at + 1], palette[at + 2]};
}

// Rounds to the nearest entry: with first 129 and count 24, t = 0.5 gives 11.5, rounded to 12, so
// index 141.
int Ramp::at(double t) const { return first + static_cast<int>(std::lround(clamp01(t) * (count - 1))); }

int Ramp::dithered(double t, int x, int y) const {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const double v = clamp01(t) * (count - 1);
    const int base = static_cast<int>(std::floor(v));
    // The half step keeps thresholds between 1/32 and 31/32, so a whole shade never dithers. At v
    // = 3.25 the four cells 0 to 3 of the sixteen lie below the fraction and take the next shade,
    // a quarter of the area.
    const double threshold = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
    return first + std::min(count - 1, base + (v - base > threshold ? 1 : 0));
}

Ramp makeRamp(Canvas& c, int first, int count, Rgb dark, Rgb mid, Rgb light) {
    for (int i = 0; i < count; ++i) {
        // A single entry takes the middle colour; without this case the division would be by zero.
        const double t = count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
        c.setColour(first + i, t < 0.5 ? mix(dark, mid, t * 2) : mix(mid, light, t * 2 - 1));
    }
    return {first, count};
}

void fillRect(Canvas& c, int x, int y, int w, int h, int index) {
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) c.set(col, row, index);
    }
}

// The sides lie inside the w by h area, hence the -1: hline and vline include both their ends.
void frameRect(Canvas& c, int x, int y, int w, int h, int index) {
    hline(c, x, x + w - 1, y, index);
    hline(c, x, x + w - 1, y + h - 1, index);
    vline(c, x, y, y + h - 1, index);
    vline(c, x + w - 1, y, y + h - 1, index);
}

void hline(Canvas& c, int x0, int x1, int y, int index) {
    for (int x = x0; x <= x1; ++x) c.set(x, y, index);
}

void vline(Canvas& c, int x, int y0, int y1, int index) {
    for (int y = y0; y <= y1; ++y) c.set(x, y, index);
}

// Folds the point into one quarter around the centre and measures from the inner rectangle, which
// is the shape shrunk by the radius. For a square from 0 to 10 with radius 2, the centre gives qx
// = qy = -3 and so -5, while the corner 10, 10 gives hypot(2, 2) - 2, about 0.83, and lies outside
// the rounding.
double RoundRect::distance(double px, double py) const {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double qx = std::abs(px - cx) - ((x1 - x0) / 2 - radius);
    const double qy = std::abs(py - cy) - ((y1 - y0) / 2 - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// Takes the slope of the distance across one pixel in both directions and scales it to length 1.
void RoundRect::normal(double px, double py, double& nx, double& ny) const {
    const double e = 0.5;
    nx = distance(px + e, py) - distance(px - e, py);
    ny = distance(px, py + e) - distance(px, py - e);
    const double len = std::hypot(nx, ny);
    // Where the differences cancel, as at the centre of a square, there is no direction; zeros
    // avoid dividing by almost nothing.
    if (len < 1e-9) {
        nx = 0;
        ny = 0;
        return;
    }
    nx /= len;
    ny /= len;
}

void shadeRoundRect(Canvas& c, const RoundRect& r, double rim, double flat, const Shader& shade) {
    const int left = static_cast<int>(std::floor(r.x0)), right = static_cast<int>(std::ceil(r.x1));
    const int top = static_cast<int>(std::floor(r.y0)), bottom = static_cast<int>(std::ceil(r.y1));
    // Clipping here, before the shader runs, means that shade sees positions inside the picture
    // only.
    for (int y = std::max(top, 0); y < std::min(bottom, kScreenHeight); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, kScreenWidth); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = r.distance(px, py);
            if (d >= 0) continue;
            double brightness = flat;
            if (rim > 0 && -d < rim) {
                // A quarter-round rim: the surface tilts outward towards the edge.
                double nx, ny;
                r.normal(px, py, nx, ny);
                // u runs from 0 at the rim's inner edge to 1 at the outline. Pixels with d >= 0
                // are already skipped, so the root below stays real.
                const double u = 1.0 + d / rim;
                const double tilt = std::sqrt(1.0 - u * u);
                const double lit = nx * u * kLightX + ny * u * kLightY + tilt * kLightZ;
                // At the inner edge lit equals kLightZ, so the rim meets the flat part without a
                // step. With rim 4, d = -1 and a normal pointing left, u is 0.75 and lit about
                // 0.76, which lifts a flat 0.32 to about 0.45.
                brightness = flat + (lit - kLightZ) * 1.1;
            }
            c.set(x, y, shade(clamp01(brightness), x, y));
        }
    }
}

void fillRoundRect(Canvas& c, const RoundRect& r, int index) {
    // A rim of 0 turns the lighting off, and the lambda ignores the brightness it is given.
    shadeRoundRect(c, r, 0, 0, [index](double, int, int) { return index; });
}

void fillEllipse(Canvas& c, double cx, double cy, double rx, double ry, int index) {
    // The casts cut towards zero, so the box is a pixel wider on all sides; the test on pixel
    // centres decides what is drawn.
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y) {
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) c.set(x, y, index);
        }
    }
}

void shadeBall(Canvas& c, double cx, double cy, double radius, const Ramp& ramp) {
    for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y) {
        for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / radius, dy = (y + 0.5 - cy) / radius;
            const double rr = dx * dx + dy * dy;
            if (rr > 1.0) continue;
            const double dz = std::sqrt(1.0 - rr);
            const double lit = dx * kLightX + dy * kLightY + dz * kLightZ;
            // Light bouncing back from below keeps the dark side from going flat.
            const double bounce = std::max(0.0, dy) * (1.0 - dz) * 0.35;
            // The centre of the ball faces the viewer: lit is 0.64 and t 0.592. At the very bottom
            // lit is negative and counts as 0, but the bounce of 0.35 raises t from 0.08 to 0.29.
            c.set(x, y, ramp.at(0.08 + 0.8 * std::max(0.0, lit) + bounce * 0.6));
        }
    }
}

void dropShadow(Canvas& c, const RoundRect& shape, int dx, int dy, double softness, const Ramp& ramp, int steps) {
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int index = c.at(x, y);
            // Pixels of other colours stay as they are, so only the background in this ramp is
            // shaded. A second shadow over the same place darkens it again.
            if (index < ramp.first || index >= ramp.first + ramp.count) continue;
            const double d = shape.distance(x + 0.5 - dx, y + 0.5 - dy);
            if (d >= softness) continue;
            const double amount = d <= 0 ? 1.0 : 1.0 - d / softness;
            // Squaring makes the shadow fade quickly outside the shape: with softness 14 and 16
            // steps, a pixel 7 away has amount 0.5 and moves 4 entries down. The ramp's first
            // entry is the floor.
            const int darker = index - static_cast<int>(std::lround(amount * amount * steps));
            c.set(x, y, std::max(ramp.first, darker));
        }
    }
}

}  // namespace art
