// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The 100 Hz tick that paces the game and every animation. The previous
// handler (the system clock) keeps its average rate while the tick is in.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern std::int32_t Counter;
extern std::int32_t TicksPerCall;
extern std::int32_t OriginalTicks;
extern platform::InterruptHandler OldTimerHandler;

void InitTimer(int rate);
void TimerHandler();
void DeinitTimer();
void SetTimerRate(unsigned short divisor);

// Installs the tick as every screen does: InitTimer(100) and one direct call
// of the handler.
void installTick();
// Waits, sleeping, until Counter reaches ticks.
void waitTicks(int ticks);

// The tick's counts and the saved handler as a run starts.
void resetTimer();
