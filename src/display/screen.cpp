// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "display/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

// Keeps the shared picture buffers and colours that the drawing code works on, and passes finished
// frames and palettes to the platform. Drawing changes memory only, so nothing shows until
// presentFrame; palette changes go to the platform straight away, apart from the frame.
std::uint8_t dblbuf[kScreenBytes];
std::uint8_t kuva[kScreenBytes];
std::uint8_t font[kScreenBytes];
std::uint8_t palette[768];
int paletti[kPalettiSlots];

void setcolor(int i, const RGB* c) { platform::setPaletteEntry(i & 0xFF, c->r, c->g, c->b); }

void setpal(const std::uint8_t* pal) { platform::setPalette(pal); }

void waitsync() { platform::waitRetrace(); }

void fadetoblack(const std::uint8_t* pal) {
    std::uint8_t fading[768];
    std::memcpy(fading, pal, sizeof fading);
    // Components are at most 63, so 63 steps bring each to 0; one that starts at 20 is black after
    // 20 steps.
    for (int step = 0; step < 63; ++step) {
        for (std::uint8_t& component : fading) {
            // Without this test a component at 0 would wrap to 255.
            if (component > 0) --component;
        }
        // The wait comes before each palette change and also sets the pace of the fade.
        waitsync();
        setpal(fading);
    }
}

namespace {

void fillBox(std::uint8_t* target, int x, int y, int w, int h, int colour) {
    const int left = std::max(x, 0);
    const int right = std::min(x + w, kScreenWidth);
    const int top = std::max(y, 0);
    const int bottom = std::min(y + h, kScreenHeight);
    // A box wholly outside would give memset a negative length, which turns into a huge unsigned
    // one.
    if (left >= right || top >= bottom) return;
    for (int row = top; row < bottom; ++row) {
        std::memset(target + row * kScreenWidth + left, colour & 0xFF, right - left);
    }
}

}  // namespace

void laatikko(int x, int y, int w, int h, int colour) { fillBox(dblbuf, x, y, w, h, colour); }

void laatikko2(int x, int y, int w, int h, int colour) { fillBox(kuva, x, y, w, h, colour); }

void piirrakuva(int dx, int dy, int sx, int sy, int w, int h) {
    // Every caller copies a rectangle inside the picture onto itself; the
    // clipping only keeps a mistaken rectangle from reaching outside.
    const int skip = std::max({0, -dx, -sx});
    // With dx = -3, sx = 10 and w = 20, skip is 3 and width 17: column 13 of kuva lands in column
    // 0.
    const int width = std::min({w, kScreenWidth - dx, kScreenWidth - sx}) - skip;
    if (width <= 0) return;
    for (int row = 0; row < h; ++row) {
        const int sourceRow = sy + row, targetRow = dy + row;
        if (sourceRow < 0 || sourceRow >= kScreenHeight || targetRow < 0 || targetRow >= kScreenHeight) continue;
        std::memcpy(dblbuf + targetRow * kScreenWidth + dx + skip, kuva + sourceRow * kScreenWidth + sx + skip, width);
    }
}

// The frame covers columns 78 to 239 (78 + 162 - 1) and rows 54 to 143. Being part of kuva, it
// survives when piirrakuva erases over it.
void pelialueenViivat() {
    laatikko2(78, 54, 162, 1, paletti[kWormColour]);
    laatikko2(78, 143, 162, 1, paletti[kWormColour]);
    laatikko2(78, 54, 1, 89, paletti[kWormColour]);
    laatikko2(239, 54, 1, 89, paletti[kWormColour]);
}

void presentFrame() { platform::present(dblbuf); }

void resetScreen() {
    std::memset(dblbuf, 0, sizeof dblbuf);
    std::memset(kuva, 0, sizeof kuva);
    std::memset(font, 0, sizeof font);
    std::memset(palette, 0, sizeof palette);
    std::memset(paletti, 0, sizeof paletti);
}
