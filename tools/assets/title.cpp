// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "title.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "phone.h"

namespace art {
namespace {

// These indices step round the entries applyScheme fills (1, 2, 10, 20, 30 and 40), which is why
// the list jumps from 9 to 11. An element that borrowed one of those would change colour along
// with the game's interface.
constexpr int kOutline = 3;
constexpr int kWhite = 4;
constexpr int kPupil = 5;
constexpr int kHintShadow = 6;
constexpr int kMouth = 7;
constexpr int kSlot = 8;
constexpr int kSpark = 9;
// The small display on the drawn phone has entries of its own, although drawTitle gives them the
// same colours as the worm and field of kGreenDisplay.
constexpr int kScreenInk = 11;
constexpr int kScreen = 12;

// A bitmap stored row after row, one byte per pixel. Reading outside it gives false and writing
// outside it does nothing, so the neighbour tests in scale2x and drawLogo need no checks at the
// edges.
struct Mask {
    int width = 0, height = 0;
    std::vector<unsigned char> bits;

    Mask(int w, int h) : width(w), height(h), bits(static_cast<std::size_t>(w) * h, 0) {}
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && bits[static_cast<std::size_t>(y) * width + x];
    }
    void set(int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) bits[static_cast<std::size_t>(y) * width + x] = 1;
    }
};

// Doubles a bitmap the way pixel artists enlarge sprites (Scale2x): a
// corner is cut wherever two neighbours agree, so diagonals stay smooth.
Mask scale2x(const Mask& in) {
    Mask out(in.width * 2, in.height * 2);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            // The neighbours are a above, b to the right, c to the left and d below. With p empty,
            // a and c inked, b and d empty, e0 takes a's ink while e1, e2 and e3 stay empty: one
            // quarter of the pixel fills the notch of a diagonal step. A lone inked pixel has four
            // equal neighbours, so the inequality tests fail and it stays a full 2 x 2 block.
            const bool p = in.at(x, y), a = in.at(x, y - 1), b = in.at(x + 1, y), c = in.at(x - 1, y),
                       d = in.at(x, y + 1);
            const bool e0 = (c == a && c != d && a != b) ? a : p;
            const bool e1 = (a == b && a != c && b != d) ? b : p;
            const bool e2 = (d == c && d != b && c != a) ? c : p;
            const bool e3 = (b == d && b != a && d != c) ? d : p;
            if (e0) out.set(2 * x, 2 * y);
            if (e1) out.set(2 * x + 1, 2 * y);
            if (e2) out.set(2 * x, 2 * y + 1);
            if (e3) out.set(2 * x + 1, 2 * y + 1);
        }
    }
    return out;
}

// The ink of a set text, cut to its inked rows.
Mask inkOf(const TextMask& text) {
    // Starting from an impossible range makes a text without ink come out as a mask of height 0,
    // because bottom - top + 1 is then not positive. Ink in rows 2 to 8 gives 7 rows. The columns
    // are not trimmed, so the mask keeps the width of the set text.
    int top = text.height, bottom = -1;
    for (int y = 0; y < text.height; ++y) {
        for (int x = 0; x < text.width; ++x) {
            if (text.at(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    Mask m(text.width, std::max(0, bottom - top + 1));
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (text.at(x, top + y)) m.set(x, y);
        }
    }
    return m;
}

void drawSky(Canvas& c, const Ramp& sky, const Ramp& cloud) {
    for (int y = 0; y < kScreenHeight; ++y) {
        // The brightness would pass 1.0 below row 150, but the back hill begins at row 142 at the
        // latest and covers that part.
        for (int x = 0; x < kScreenWidth; ++x) c.set(x, y, sky.dithered(0.15 + y / 150.0 * 0.85, x, y));
    }
    struct Puff {
        double x, y, rx, ry;
    };
    static constexpr Puff kClouds[] = {
        {30, 92, 22, 9},   {50, 86, 16, 11}, {68, 94, 18, 7},  {14, 97, 14, 5},   {272, 84, 20, 8},
        {292, 78, 15, 10}, {308, 86, 14, 7}, {252, 90, 12, 5}, {150, 104, 14, 5}, {166, 100, 10, 6},
    };
    // The puffs overlap to form clouds, and a later one paints over an earlier one. Only the lower
    // half darkens, since dy counts only when positive: from 0.95 at the middle to 0.25 at the
    // very bottom.
    for (const Puff& p : kClouds) {
        for (int y = static_cast<int>(p.y - p.ry) - 1; y <= static_cast<int>(p.y + p.ry) + 1; ++y) {
            for (int x = static_cast<int>(p.x - p.rx) - 1; x <= static_cast<int>(p.x + p.rx) + 1; ++x) {
                const double dx = (x + 0.5 - p.x) / p.rx, dy = (y + 0.5 - p.y) / p.ry;
                if (dx * dx + dy * dy > 1.0) continue;
                // Bright tops, a blue-grey underside.
                c.set(x, y, cloud.at(0.95 - std::max(0.0, dy) * 0.7 - std::max(0.0, dx) * 0.1));
            }
        }
    }
}

// The hint's place: its letters and their shadow, one row and column below.
struct Box {
    int left, top, right, bottom;  // inclusive
};

constexpr int kHintTop = 182;

// Centres the hint on x 120 instead of 160, to the left of the phone, whose body starts at 222. A
// width of 100 gives 110 - 40 = 70. Both hintBox and drawHint take the position from here, so the
// flowers' gap moves with the letters.
int hintPen(const Font& font, const char* hint) { return (kScreenWidth - setText(font, hint).width) / 2 - 40; }

Box hintBox(const Font& font, const char* hint) {
    const TextMask text = setText(font, hint);
    const int left = hintPen(font, hint) - text.pen;
    // The letters end at left + width - 1 and the shadow falls one pixel further, so left + width
    // is the last column in use; the same holds for the rows.
    return {left, kHintTop, left + text.width, kHintTop + text.height};
}

// The sines keep this ridge between rows 114 and 142 and the front one between 145 and 171, so the
// front hill never hides the back one completely. Larger swings could make them cross.
double backHill(int x) { return 128 + 9 * std::sin(x / 46.0 + 0.8) + 5 * std::sin(x / 17.0); }
double frontHill(int x) { return 158 + 10 * std::sin(x / 58.0 + 2.6) + 3 * std::sin(x / 23.0 + 1.0); }

// The flowers keep a pixel clear of the hint all round, so that none reads
// as a dot of its letters.
void drawHills(Canvas& c, const Ramp& far, const Ramp& near, const Box& hint) {
    for (int x = 0; x < kScreenWidth; ++x) {
        const double back = backHill(x), front = frontHill(x);
        // Each column is filled down to the bottom edge and the front hill then paints over the
        // lower part, so the order of the two loops matters.
        for (int y = static_cast<int>(back); y < kScreenHeight; ++y) {
            c.set(x, y, far.dithered(0.75 - (y - back) / 60.0, x, y));
        }
        for (int y = static_cast<int>(front); y < kScreenHeight; ++y) {
            const double depth = y - front;
            // The crest gets a light rim two or three pixels high. With front at 150.4, rows 150
            // to 152 have depths -0.4, 0.6 and 1.6 and are light; row 153, at 2.6, drops to about
            // 0.66.
            c.set(x, y, near.dithered(depth < 2 ? 0.95 : 0.7 - depth / 70.0, x, y));
        }
        // Tufts of grass standing up from the front hill.
        if (hashNoise(x, 3, 5) < 0.35) {
            const int tall = 1 + static_cast<int>(hashNoise(x, 4, 5) * 3);
            for (int k = 1; k <= tall; ++k) c.set(x, static_cast<int>(front) - k, near.at(0.9));
        }
    }
    // Flowers in the grass.
    for (int i = 0; i < 18; ++i) {
        const int x = static_cast<int>(hashNoise(i, 1, 9) * 320);
        const int y = static_cast<int>(frontHill(x) + 8 + hashNoise(i, 2, 9) * 30);
        if (y >= kScreenHeight - 14 && x > 70 && x < 250) continue;
        // A flower reaches one pixel from its centre, so the margin of 2 leaves one free. With
        // hint.left at 70, a centre at x 67 passes: its arm ends at 68 and column 69 stays empty.
        if (x + 2 >= hint.left && x - 2 <= hint.right && y + 2 >= hint.top && y - 2 <= hint.bottom) continue;
        c.set(x, y - 1, kWhite);
        c.set(x - 1, y, kWhite);
        c.set(x + 1, y, kWhite);
        c.set(x, y + 1, kWhite);
        c.set(x, y, kSpark);
    }
}

void drawLogo(Canvas& c, const Font& font, const Ramp& gold, const Ramp& deep) {
    // Two doublings make the letters four times their size, so 7 inked rows become 28. Because
    // inkOf trims the empty rows, the ink itself starts at top.
    const Mask letters = scale2x(scale2x(inkOf(setText(font, "Dodiruda"))));
    const int left = (kScreenWidth - letters.width) / 2, top = 12;
    constexpr int kDepth = 5;
    // The letters sit 2 pixels in from the mask's corner, leaving room on every side for an
    // outline 2 pixels wide. That is why screen positions below are taken from left - 2 and top -
    // 2.
    Mask solid(letters.width + kDepth + 4, letters.height + kDepth + 4);
    for (int y = 0; y < letters.height; ++y) {
        for (int x = 0; x < letters.width; ++x) {
            if (!letters.at(x, y)) continue;
            for (int k = 0; k <= kDepth; ++k) solid.set(x + 2 + k, y + 2 + k);
        }
    }
    // A dark outline round the letters and their depth.
    for (int y = -1; y < solid.height + 1; ++y) {
        for (int x = -1; x < solid.width + 1; ++x) {
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy) {
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    // The reach is a 5 x 5 block without its four corners, where the sum would be
                    // 4, and this rounds the outline off. The outline also fills the area under
                    // the letters, so it must be drawn before the depth and the face.
                    if (std::abs(dx) + std::abs(dy) <= 3 && solid.at(x + dx, y + dy)) near = true;
                }
            }
            if (near) c.set(left - 2 + x, top - 2 + y, kOutline);
        }
    }
    // The depth, darker the further back.
    for (int k = kDepth; k >= 1; --k) {
        for (int y = 0; y < letters.height; ++y) {
            for (int x = 0; x < letters.width; ++x) {
                if (letters.at(x, y)) c.set(left + x + k, top + y + k, deep.at(1.0 - k / 6.0 - y * 0.004));
            }
        }
    }
    // The face: warm gold, lighter along every upper edge.
    for (int y = 0; y < letters.height; ++y) {
        for (int x = 0; x < letters.width; ++x) {
            if (!letters.at(x, y)) continue;
            // The gold falls from 0.9 at the top towards 0.25 at the bottom; halfway down it is
            // 0.575. The two pixels under an upper edge are set to full brightness, and the lowest
            // pixel of a stroke loses 0.15.
            double t = 0.9 - static_cast<double>(y) / letters.height * 0.65;
            if (!letters.at(x, y - 1) || !letters.at(x, y - 2)) t = 1.0;
            if (!letters.at(x, y + 1)) t -= 0.15;
            c.set(left + x, top + y, gold.at(t));
        }
    }
}

void spark(Canvas& c, int x, int y, int size) {
    for (int k = -size; k <= size; ++k) {
        c.set(x + k, y, std::abs(k) < size ? kWhite : kSpark);
        c.set(x, y + k, std::abs(k) < size ? kWhite : kSpark);
    }
}

struct Point {
    double x, y;
};

// The path is sampled finely, balls are set along it at distances that suit their size, and they
// are then painted from tail to head.
void drawWorm(Canvas& c, const Ramp& skin, const Ramp& belly) {
    // Segments along a wave, thin at the tail, the head raised towards the phone.
    std::vector<Point> path;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0;
        // The path runs from 14, 168 to about 182, 136. The squared term lifts it mostly near the
        // end, which raises the head and leaves the tail low.
        path.push_back({14 + t * 168, 168 - 8 * std::sin(t * 6.6) - t * t * 30});
    }
    std::vector<std::pair<Point, double>> balls;
    double run = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double t = static_cast<double>(i) / (path.size() - 1);
        const double r = 5 + 7 * std::sqrt(t);
        run += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        // A ball follows once the path has advanced 0.85 of its radius, so neighbours overlap: at
        // radius 10 they are about 8.5 apart. The last point always gets one, so balls.back() is
        // the head at the path's end.
        if (run >= r * 0.85 || i == path.size() - 1) {
            balls.push_back({path[i], r});
            run = 0;
        }
    }
    balls.back().second = 15;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const auto [p, r] = balls[i];
        // Each ball's dark disc cuts into the ball before it, which separates the segments and
        // leaves the head on top. The colours alternate by index, so a change in the number of
        // balls can change the head's colour.
        fillEllipse(c, p.x, p.y, r + 1.2, r + 1.2, kOutline);
        shadeBall(c, p.x, p.y, r, i % 2 == 0 ? skin : belly);
    }

    const Point head = balls.back().first;
    // Eyes looking up and right, at the phone.
    for (const double ex : {head.x - 1, head.x + 8}) {
        fillEllipse(c, ex, head.y - 5, 4.2, 5.2, kOutline);
        fillEllipse(c, ex, head.y - 5, 3.4, 4.4, kWhite);
        fillEllipse(c, ex + 1.3, head.y - 6.3, 1.8, 2.3, kPupil);
        c.set(static_cast<int>(ex), static_cast<int>(head.y - 8), kWhite);
    }
    // A wide smile and a blush.
    for (int k = -5; k <= 5; ++k) {
        // Rows count downwards, so the middle of the mouth, 2.5 pixels lower than its ends, makes
        // a smile.
        const int y = static_cast<int>(head.y + 4 + (25 - k * k) / 10.0);
        c.set(static_cast<int>(head.x + 4) + k, y, kMouth);
    }
    fillEllipse(c, head.x - 7, head.y + 3, 2.5, 1.5, skin.at(0.98));
    fillEllipse(c, head.x + 13, head.y + 2, 2, 1.5, skin.at(0.98));
}

void drawPhone(Canvas& c, const Ramp& grey, const Ramp& glass) {
    // The body extends to y 236, past the last row at 199, so its rounded lower corners lie
    // outside the picture.
    const RoundRect body{222, 62, 304, 236, 22};
    outlineRoundRect(c, body, kOutline);
    shadeRoundRect(c, body, 10, 0.6, [&](double b, int, int y) { return grey.at(b - (y - 62) * 0.0012); });
    for (int i = 0; i < 5; ++i) {
        const int x = 253 + i * 5;
        fillRect(c, x, 71, 2, 6, kSlot);
        fillRect(c, x, 77, 2, 1, grey.at(0.9));
    }
    const RoundRect window{230, 84, 296, 142, 7};
    outlineRoundRect(c, window, kOutline);
    shadeRoundRect(c, window, 3, 0.3, [&](double b, int x, int y) {
        // Lines of equal band run diagonally, which makes the reflection a slanted stripe: on row
        // 84 it covers x 241 to 263, and further down it moves left.
        const double band = (x - 230) * 0.6 + (y - 84);
        return glass.at(b + (band > 6 && band < 20 ? 0.15 : 0.0));
    });
    // The game on its display: a worm closing in on a piece of food.
    fillRect(c, 236, 92, 54, 44, kScreenInk);
    // One pixel smaller on every side than the dark rectangle before it, which leaves a thin
    // frame.
    fillRect(c, 237, 93, 52, 42, kScreen);
    const int cells[][2] = {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
    // Cells are 5 pixels apart but only 4 wide, so a gap shows between the worm's parts. Cell 3, 2
    // starts at 255, 110.
    for (const auto& cell : cells) fillRect(c, 240 + cell[0] * 5, 100 + cell[1] * 5, 4, 4, kScreenInk);
    // The food lies in column 8, row 4 of the same grid, as four pixels round an empty centre.
    const int fx = 240 + 5 * 8, fy = 100 + 5 * 4;
    c.set(fx + 1, fy, kScreenInk);
    c.set(fx, fy + 1, kScreenInk);
    c.set(fx + 2, fy + 1, kScreenInk);
    c.set(fx + 1, fy + 2, kScreenInk);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const double x = 234 + col * 21, y = 152 + row * 16;
            const RoundRect key{x, y, x + 16, y + 10, 4};
            outlineRoundRect(c, key, kOutline);
            shadeRoundRect(c, key, 3, 0.7, [&](double b, int, int) { return grey.at(b); });
        }
    }
}

void drawHint(Canvas& c, const Font& font, const char* hint) {
    const int x = hintPen(font, hint);
    // The shadow goes first, so the white letters cover it where the two overlap.
    drawText(c, font, hint, x + 1, kHintTop + 1, kHintShadow);
    drawText(c, font, hint, x, kHintTop, kWhite);
}

}  // namespace

Canvas drawTitle(const Font& font, const char* hint) {
    Canvas c;
    // Should the title be chosen as a shell, its menus take the classic display's colours.
    applyScheme(c, kGreenDisplay);
    c.setColour(kOutline, {46, 18, 52});
    c.setColour(kWhite, {255, 255, 255});
    c.setColour(kPupil, {20, 12, 30});
    c.setColour(kHintShadow, {24, 60, 20});
    c.setColour(kMouth, {110, 20, 50});
    c.setColour(kSlot, {40, 42, 50});
    c.setColour(kSpark, {255, 236, 120});
    c.setColour(kScreenInk, {28, 42, 24});
    c.setColour(kScreen, {150, 176, 88});
    // The ten ramps fill entries 41 to 255 without a gap: sky takes 41 to 80, cloud begins at 81,
    // and glass ends at 255. Lengthening one means moving or shortening others.
    const Ramp sky = makeRamp(c, 41, 40, {40, 90, 190}, {100, 170, 240}, {214, 240, 255});
    const Ramp cloud = makeRamp(c, 81, 16, {150, 176, 214}, {222, 234, 250}, {255, 255, 255});
    const Ramp far = makeRamp(c, 97, 16, {40, 110, 90}, {80, 160, 110}, {140, 200, 140});
    const Ramp near = makeRamp(c, 113, 24, {30, 90, 20}, {80, 170, 40}, {190, 236, 110});
    const Ramp skin = makeRamp(c, 137, 24, {110, 30, 60}, {230, 110, 140}, {255, 226, 232});
    const Ramp belly = makeRamp(c, 161, 16, {120, 40, 64}, {242, 130, 152}, {255, 232, 236});
    const Ramp gold = makeRamp(c, 177, 32, {200, 80, 10}, {252, 180, 30}, {255, 250, 200});
    const Ramp deep = makeRamp(c, 209, 16, {60, 14, 30}, {150, 40, 40}, {210, 90, 50});
    const Ramp grey = makeRamp(c, 225, 20, {60, 62, 72}, {156, 160, 170}, {240, 242, 246});
    const Ramp glass = makeRamp(c, 245, 11, {10, 12, 16}, {40, 44, 54}, {110, 116, 130});

    drawSky(c, sky, cloud);
    // The box must come from the same font and hint that drawHint gets below, or the flowers would
    // leave the wrong place free.
    drawHills(c, far, near, hintBox(font, hint));
    drawLogo(c, font, gold, deep);
    spark(c, 40, 20, 4);
    spark(c, 286, 58, 3);
    spark(c, 262, 12, 2);
    drawPhone(c, grey, glass);
    drawWorm(c, skin, belly);
    // Drawn last, so that nothing else in the scene covers the letters.
    drawHint(c, font, hint);
    return c;
}

}  // namespace art
