// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "game/food.h"

#include <cstdint>
#include <string>

#include "display/font.h"
#include "display/screen.h"
#include "platform/platform.h"
#include "texts/texts.h"
#include "timing/keys.h"

namespace {

// A seedable generator of our own, so that a placement depends on the
// second it happens in and nothing else.
class FoodRandom {
public:
    explicit FoodRandom(std::uint32_t seed) : next_(seed) {}
    int draw() {
        next_ = next_ * 1103515245u + 12345u;
        return static_cast<int>((next_ / 65536) % 32768);
    }

private:
    std::uint32_t next_;
};

// Food goes only to columns 2-20 and rows 2-11, although the worm moves in
// column 21 and row 12 too.
constexpr int kFoodLastColumn = 20;
constexpr int kFoodLastRow = 11;

// Random draws before the placement gives up on luck. A free cell is found
// long before this whenever a few are left; only a worm that covers every
// cell food may take would keep the drawing going for ever.
constexpr int kDrawLimit = 10000;

class Occupied {
public:
    explicit Occupied(const kiruluokka& worm) {
        for (int i = 0; i < kiruluokka::kMaxLength; ++i) {
            const int x = worm.x[i];
            const int y = worm.y[i];
            if (x >= kFirstColumn && x <= kLastColumn && y >= kFirstRow && y <= kLastRow) cells_[y][x] = true;
        }
    }
    bool operator()(int x, int y) const { return cells_[y][x]; }

private:
    bool cells_[kLastRow + 1][kLastColumn + 1] = {};
};

bool foodMayLie(const Occupied& occupied, int x, int y) {
    return x >= kFirstColumn && x <= kFoodLastColumn && y >= kFirstRow && y <= kFoodLastRow && !occupied(x, y);
}

// How many cells food may take are free, up to two: with none or one of
// them the draws cannot choose.
int freeFoodCells(const Occupied& occupied) {
    int free = 0;
    for (int y = kFirstRow; y <= kFoodLastRow && free < 2; ++y) {
        for (int x = kFirstColumn; x <= kFoodLastColumn && free < 2; ++x) {
            if (!occupied(x, y)) ++free;
        }
    }
    return free;
}

// The first cell of the field, row by row, that the worm leaves free.
void firstFree(const Occupied& occupied, int& ruokax, int& ruokay) {
    for (int y = kFirstRow; y <= kLastRow; ++y) {
        for (int x = kFirstColumn; x <= kLastColumn; ++x) {
            if (!occupied(x, y)) {
                ruokax = x;
                ruokay = y;
                return;
            }
        }
    }
}

}  // namespace

void ruoanpaikka(GameState& game) {
    const Occupied occupied(game.worm);
    const std::int64_t second = game.tape != nullptr ? game.tape->second() : platform::wallClockSeconds();
    FoodRandom random(static_cast<std::uint32_t>(second));
    // Draws land only on cells food may take. With none of them free every
    // draw misses, and the fallback below decides. With one free, a draw
    // finds that one or the fallback takes the field's first free cell;
    // where that is the same cell, it is the cell whatever the draws.
    const int free = freeFoodCells(occupied);
    if (free == 1) {
        int x = 0, y = 0;
        firstFree(occupied, x, y);
        if (foodMayLie(occupied, x, y)) {
            game.ruokax = x;
            game.ruokay = y;
            return;
        }
    }
    for (int draws = free == 0 ? kDrawLimit : 0; draws < kDrawLimit; ++draws) {
        // A number from 1 to 220, one for each cell of the field.
        const int n = random.draw() % kFieldCells + 1;
        const int x = kFirstColumn + (n - 1) % kColumns;
        const int y = kFirstRow + (n - 1) / kColumns;
        if (foodMayLie(occupied, x, y)) {
            game.ruokax = x;
            game.ruokay = y;
            return;
        }
    }
    // The worm covers every cell food may take: a free cell of column 21 or
    // row 12 keeps the game going. The worm has at most 219 segments for the
    // field's 220 cells, so one is always free.
    firstFree(occupied, game.ruokax, game.ruokay);
}

void osuikoruokaan(GameState& game) {
    kiruluokka& worm = game.worm;
    if (worm.x[0] != game.ruokax || worm.y[0] != game.ruokay) return;
    game.pisteet += game.vaikeus;
    eatBeep();
    // The new segment lies on the tail; the next step leaves it there.
    for (int i = 1; i < kiruluokka::kMaxLength; ++i) {
        if (worm.x[i] == 0 && worm.y[i] == 0) {
            worm.x[i] = worm.x[i - 1];
            worm.y[i] = worm.y[i - 1];
            break;
        }
    }
    ruoanpaikka(game);
    if (game.drawn) drawScoreBox(std::to_string(game.pisteet));
}

void drawScoreBox(std::string_view luku) {
    laatikko(4, 4, 70, 35, paletti[kPanelColour]);
    text(texts::get(texts::Pisteet), 10, 6, paletti[kTextColour]);
    if (!luku.empty()) text(luku, 10, 22, paletti[kTextColour]);
}
