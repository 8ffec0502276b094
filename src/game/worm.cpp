// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "game/worm.h"

#include <initializer_list>

#include "display/screen.h"

int alku = 0;

void resetSteps() { alku = 0; }

namespace {

struct Cell {
    int x, y;
};

bool inUse(const kiruluokka& worm, int i) { return worm.x[i] != 0 || worm.y[i] != 0; }

Cell stepped(Cell c, int suunta) {
    switch (suunta) {
        case kUp: --c.y; break;
        case kDown: ++c.y; break;
        case kRight: ++c.x; break;
        case kLeft: --c.x; break;
        default: break;
    }
    return c;
}

bool outsideField(Cell c) { return c.x < kFirstColumn || c.x > kLastColumn || c.y < kFirstRow || c.y > kLastRow; }

bool equals(const kiruluokka& worm, int i, Cell c) { return worm.x[i] == c.x && worm.y[i] == c.y; }

// The body a head may not enter: every segment from 2 on. The neck (1) is
// the reversal case, handled apart; the tail counts although it is about to
// move away.
bool onBody(const kiruluokka& worm, Cell c) {
    for (int i = 2; i < kiruluokka::kMaxLength && inUse(worm, i); ++i) {
        if (equals(worm, i, c)) return true;
    }
    return false;
}

bool blocked(const kiruluokka& worm, int suunta, int vanhasuunta) {
    const Cell head{worm.x[0], worm.y[0]};
    Cell target = stepped(head, suunta);
    if (onBody(worm, target) || outsideField(target)) return true;
    if (equals(worm, 1, target)) {
        // A reversal is carried out as a step straight on.
        target = stepped(head, vanhasuunta);
        if (outsideField(target) || onBody(worm, target)) return true;
    }
    return false;
}

}  // namespace

void nollaakiru(kiruluokka& worm) {
    worm = kiruluokka();
    for (int i = 0; i < 8; ++i) {
        worm.x[i] = 13 - i;
        worm.y[i] = kLastRow;
    }
}

bool wouldHitBody(const kiruluokka& worm, int suunta) { return onBody(worm, stepped({worm.x[0], worm.y[0]}, suunta)); }

int laskekiru(kiruluokka& worm, int& suunta, int& vanhasuunta) {
    // The first step after the game loop starts is not tested, unless the
    // head already lies beyond the field: it never wanders further off.
    const bool tested = alku != 0 || outsideField({worm.x[0], worm.y[0]});
    if (tested && blocked(worm, suunta, vanhasuunta)) return 1;
    ++alku;

    // A segment the food step added at the tail's place stays put and
    // becomes the new tail.
    for (int i = kiruluokka::kMaxLength; i >= 1; --i) {
        if (inUse(worm, i)) {
            worm.x[i] = worm.x[i - 1];
            worm.y[i] = worm.y[i - 1];
        }
    }
    const Cell from{worm.x[0], worm.y[0]};
    Cell head = stepped(from, suunta);
    if (equals(worm, 2, head)) {
        // Back onto the old neck: the worm carries straight on instead. The
        // last step's direction never leads back, so one retry is enough.
        suunta = vanhasuunta;
        head = stepped(from, suunta);
    }
    worm.x[0] = head.x;
    worm.y[0] = head.y;
    vanhasuunta = suunta;
    return 0;
}

void piirrakiru(const GameState& game) {
    const kiruluokka& worm = game.worm;
    const int colour = paletti[kWormColour];
    for (int i = 0; i < kiruluokka::kMaxLength && inUse(worm, i); ++i) {
        const int px = cellX(worm.x[i]);
        const int py = cellY(worm.y[i]);
        // A neighbour to the right or below is joined by this segment's
        // bridge; one to the left or above by the neighbour's own. An empty
        // segment after the tail lies at 0, 0, neither right nor below.
        bool right = false;
        bool below = false;
        for (int n : {i - 1, i + 1}) {
            if (n < 0) continue;
            right = right || worm.x[n] > worm.x[i];
            below = below || worm.y[n] > worm.y[i];
        }
        laatikko(px, py, 6, 6, colour);
        if (right) laatikko(px, py, 8, 6, colour);
        if (below) laatikko(px, py, 6, 8, colour);
    }

    // The food: a hollow diamond of four 2 x 2 squares.
    const int fx = cellX(game.ruokax);
    const int fy = cellY(game.ruokay);
    laatikko(fx + 2, fy, 2, 2, colour);
    laatikko(fx, fy + 2, 2, 2, colour);
    laatikko(fx + 4, fy + 2, 2, 2, colour);
    laatikko(fx + 2, fy + 4, 2, 2, colour);
}
