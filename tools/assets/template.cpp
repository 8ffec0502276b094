// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "template.h"

#include <string_view>

#include "tinyfont.h"

namespace art {
namespace {

// Draws the guide picture for shell makers and turns indexed pictures into plain RGB bytes. The
// table kPlaces drives the hatching, the dashed outlines and the labels, so a panel is changed in
// one row there. drawTemplate paints in layers, background first and labels last, because each
// layer covers the one before. The indices here start at 50, clear of those that the notes in the
// picture list for the game.
enum Colour {
    kLight = 50,
    kDark,
    kField,
    kFrame,
    kFieldText,
    kMenuLine,
    kMenuHatch,
    kMenuText,
    kScoresLine,
    kScoresText,
    kShellsLine,
    kShellsText,
    kHelpLine,
    kHelpText,
    kEditorLine,
    kEditorText,
};

// One panel: its rectangle, the palette indices of its outline and its text, and the top left of
// its first label line. An empty second line draws nothing.
struct Place {
    int x, y, w, h;
    int line, text;
    std::string_view lines[2];
    int labelX, labelY;
    bool hatched;
};

// Where the game's panels slide in over the shell.
constexpr Place kPlaces[] = {
    {4, 4, 70, 35, kMenuLine, kMenuText, {"SCORE BOX", "X4 Y4 W70 H35"}, 8, 8, true},
    {4, 83, 100, 113, kMenuLine, kMenuText, {"MAIN MENU", "X4 Y83 W100 H113"}, 8, 176, true},
    {5, 100, 150, 95, kHelpLine, kHelpText, {"SHELL HELP", "X5 Y100 W150 H95"}, 107, 168, false},
    {90, 10, 180, 180, kScoresLine, kScoresText, {"HIGH SCORES X90 Y10 W180 H180", ""}, 94, 14, false},
    {110, 10, 200, 180, kEditorLine, kEditorText, {"PALETTE EDITOR X110 Y10 W200 H180", ""}, 114, 22, false},
    {160, 5, 155, 190, kShellsLine, kShellsText, {"SHELL LIST X160 Y5 W155 H190", ""}, 164, 186, false},
};

void dashedRect(Canvas& c, int x, int y, int w, int h, int index) {
    for (int i = 0; i < w; ++i) {
        // Three pixels on, three off. The far sides lie at w - 1 and h - 1, so the outline stays
        // inside the rectangle it marks.
        if (i % 6 < 3) {
            c.set(x + i, y, index);
            c.set(x + i, y + h - 1, index);
        }
    }
    for (int i = 0; i < h; ++i) {
        if (i % 6 < 3) {
            c.set(x, y + i, index);
            c.set(x + w - 1, y + i, index);
        }
    }
}

// A label on a patch of background, so that no line runs through it.
void label(Canvas& c, std::string_view s, int x, int y, int index) {
    if (s.empty()) return;
    // One pixel of margin round letters 5 pixels high makes the patch 7 high.
    fillRect(c, x - 1, y - 1, tinyWidth(s) + 2, 7, kLight);
    drawTiny(c, s, x, y, index);
}

}  // namespace

Canvas drawTemplate() {
    Canvas c;
    c.setColour(kLight, {236, 236, 236});
    c.setColour(kDark, {218, 218, 218});
    c.setColour(kField, {150, 176, 88});
    c.setColour(kFrame, {200, 24, 24});
    c.setColour(kFieldText, {20, 34, 16});
    c.setColour(kMenuLine, {224, 110, 0});
    c.setColour(kMenuHatch, {248, 196, 140});
    c.setColour(kMenuText, {130, 56, 0});
    c.setColour(kScoresLine, {30, 90, 210});
    c.setColour(kScoresText, {16, 56, 150});
    c.setColour(kShellsLine, {150, 50, 180});
    c.setColour(kShellsText, {100, 26, 130});
    c.setColour(kHelpLine, {0, 150, 140});
    c.setColour(kHelpText, {0, 92, 86});
    c.setColour(kEditorLine, {110, 110, 110});
    c.setColour(kEditorText, {60, 60, 60});

    for (int y = 0; y < kScreenHeight; ++y) {
        // Squares of 8 pixels: at x 8, y 0 the sum is 1, which is odd, so that square is dark.
        for (int x = 0; x < kScreenWidth; ++x) c.set(x, y, ((x / 8) + (y / 8)) % 2 == 0 ? kLight : kDark);
    }
    for (const Place& p : kPlaces) {
        // Hatching is finished for all panels before any outline is drawn, so it cannot break the
        // outline of a panel it overlaps.
        if (!p.hatched) continue;
        for (int y = p.y; y < p.y + p.h; ++y) {
            for (int x = p.x; x < p.x + p.w; ++x) {
                // The sum uses picture coordinates, so the diagonals of separate panels line up.
                if ((x + y) % 4 == 0) c.set(x, y, kMenuHatch);
            }
        }
    }

    for (const Place& p : kPlaces) dashedRect(c, p.x, p.y, p.w, p.h, p.line);

    // The display: the field the worm runs on and the frame round it.
    fillRect(c, 79, 55, 160, 88, kField);
    frameRect(c, 78, 54, 162, 90, kFrame);
    for (const Place& p : kPlaces) {
        label(c, p.lines[0], p.labelX, p.labelY, p.text);
        // The first patch ends at labelY + 5 and the second begins at labelY + 6, so neither cuts
        // into the other's letters.
        label(c, p.lines[1], p.labelX, p.labelY + 7, p.text);
    }
    label(c, "FRAME LINES AT X78 X239 Y54 Y143", 80, 47, kFrame);

    constexpr std::string_view kFieldNotes[] = {
        "PLAY FIELD: THE DISPLAY",
        "W160 H88 FROM X79 Y55",
        "ONE FLAT COLOUR",
        "",
        "PALETTE INDICES THE GAME USES",
        "1   WORM FOOD AND FRAME",
        "10  PANELS",
        "20  TEXT",
        "30  PASSIVE TEXT",
        "40  CURSOR BAR",
    };
    int y = 60;
    for (const std::string_view line : kFieldNotes) {
        drawTiny(c, line, 110, y, kFieldText);
        y += 8;
    }
    return c;
}

std::vector<std::uint8_t> toRgb(const Canvas& c) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(c.pixels.size() * 3);
    for (const std::uint8_t index : c.pixels) {
        // Each pixel's index is looked up in the palette, so a full 320 x 200 picture gives 192000
        // bytes.
        const Rgb k = c.colour(index);
        rgb.push_back(static_cast<std::uint8_t>(k.r));
        rgb.push_back(static_cast<std::uint8_t>(k.g));
        rgb.push_back(static_cast<std::uint8_t>(k.b));
    }
    return rgb;
}

}  // namespace art
