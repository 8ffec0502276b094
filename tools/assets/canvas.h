// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A 320 x 200 picture of palette indices with its own 256-colour palette,
// and the shapes the pictures are drawn with.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace art {

using platform::kScreenHeight;
using platform::kScreenWidth;

struct Rgb {
    int r = 0, g = 0, b = 0;  // 0-255
};

struct Canvas {
    std::array<std::uint8_t, platform::kScreenBytes> pixels{};
    std::array<std::uint8_t, platform::kPaletteBytes> palette{};  // 8-bit red, green, blue

    // Pixels outside the picture are ignored.
    void set(int x, int y, int index);
    int at(int x, int y) const;
    void setColour(int index, Rgb c);
    Rgb colour(int index) const;
};

// A run of palette entries from dark to light: first, first + 1, ...
struct Ramp {
    int first = 0;
    int count = 1;
    // t from 0 (darkest) to 1 (lightest), clamped.
    int at(double t) const;
    // The same with a 4 x 4 ordered dither, for gradients with few shades.
    int dithered(double t, int x, int y) const;
};

// Fills count entries from first with colours from dark through mid to light.
Ramp makeRamp(Canvas& c, int first, int count, Rgb dark, Rgb mid, Rgb light);

void fillRect(Canvas& c, int x, int y, int w, int h, int index);
void frameRect(Canvas& c, int x, int y, int w, int h, int index);
void hline(Canvas& c, int x0, int x1, int y, int index);
void vline(Canvas& c, int x, int y0, int y1, int index);

// A rounded rectangle: signed distance of pixel centre px, py to its outline,
// negative inside.
struct RoundRect {
    double x0, y0, x1, y1;  // the outline's corners, x1 and y1 exclusive
    double radius;
    double distance(double px, double py) const;
    // The outward direction of the outline nearest to px, py.
    void normal(double px, double py, double& nx, double& ny) const;
};

// Shapes of rounded rectangles with a rounded rim lit from the upper left:
// shade receives the brightness 0-1 of each covered pixel and its position
// and returns the index to draw.
using Shader = std::function<int(double brightness, int x, int y)>;
void shadeRoundRect(Canvas& c, const RoundRect& r, double rim, double flat, const Shader& shade);
// Fills the shape in one index.
void fillRoundRect(Canvas& c, const RoundRect& r, int index);
void fillEllipse(Canvas& c, double cx, double cy, double rx, double ry, int index);
// A ball lit from the upper left, drawn in the ramp.
void shadeBall(Canvas& c, double cx, double cy, double radius, const Ramp& ramp);

// Darkens what lies under the shape's shadow: replaces each index of the
// background ramp by a darker one of the same ramp.
void dropShadow(Canvas& c, const RoundRect& shape, int dx, int dy, double softness, const Ramp& ramp, int steps);

}  // namespace art
