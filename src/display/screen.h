// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The frame buffers, the palette and the drawing primitives. Everything is
// drawn into dblbuf and shown by presenting the whole frame; what a screen drew
// is erased by copying the same rectangle of the shell picture kuva back.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The machine's screen, by the names the game uses.
using platform::kScreenBytes;
using platform::kScreenHeight;
using platform::kScreenWidth;

struct RGB {
    std::uint8_t r, g, b;
};

// The back buffer, the shell picture and the font picture: one palette index
// a pixel, row after row from the top.
extern std::uint8_t dblbuf[kScreenBytes];
extern std::uint8_t kuva[kScreenBytes];
extern std::uint8_t font[kScreenBytes];
// The palette of the picture on show: 256 entries of red, green, blue, 0-63.
extern std::uint8_t palette[768];
// The roles of paletti's slots. A colour-scheme file keeps the first
// kSchemeColours of them; the last slot is never drawn with.
enum PalettiSlot : int {
    kWormColour,     // the worm, the food and the play-field frame
    kPanelColour,    // panels and boxes
    kTextColour,     // text
    kPassiveColour,  // passive text
    kCursorColour,   // the cursor bar
    kUnusedColour,
    kPalettiSlots,
    kSchemeColours = kUnusedColour,
};
// The palette indices the interface is drawn with, one for each role.
extern int paletti[kPalettiSlots];

void setcolor(int i, const RGB* c);
void setpal(const std::uint8_t* pal);
void waitsync();
// Fades the display from pal to black over 63 retraces; pal is not changed.
void fadetoblack(const std::uint8_t* pal);

// Filled boxes, clipped pixel by pixel; the low 8 bits of the colour are stored.
void laatikko(int x, int y, int w, int h, int colour);   // into dblbuf
void laatikko2(int x, int y, int w, int h, int colour);  // into kuva
// Copies a w x h rectangle of kuva at sx, sy to dx, dy in dblbuf.
void piirrakuva(int dx, int dy, int sx, int sy, int w, int h);
// The play-field frame, drawn into kuva in the worm's colour.
void pelialueenViivat();

// Shows dblbuf.
void presentFrame();

// The picture buffers, the palette and the colour scheme as a run starts:
// all zero.
void resetScreen();
