// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// One frame of a sliding transition: the tick counter starts the frame, the
// screen draws it, the frame is shown, and the rest of the frame's length is
// waited for (none when the drawing took longer).
#pragma once

#include "display/screen.h"
#include "timing/timer.h"

// Most screens show a frame every 2 ticks.
constexpr int kFrameTicks = 2;

template <typename Draw>
void transitionFrame(int frameTicks, Draw draw) {
    Counter = 0;
    draw();
    presentFrame();
    waitTicks(frameTicks);
}
