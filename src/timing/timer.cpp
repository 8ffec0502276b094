// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "timing/timer.h"

// Counts timer interrupts in Counter for waitTicks and passes some of them on to the handler that
// was there before. InitTimer saves that handler before installing its own, and DeinitTimer puts
// it back.
std::int32_t Counter;
std::int32_t TicksPerCall;
std::int32_t OriginalTicks;
platform::InterruptHandler OldTimerHandler;

void SetTimerRate(unsigned short divisor) { platform::setTimerDivisor(divisor); }

void TimerHandler() {
    ++Counter;
    OriginalTicks += TicksPerCall;
    // With TicksPerCall at 11931, five calls reach 59655 and the sixth 71586: the old handler runs
    // and 6050 carries over, so no time is lost.
    if (OriginalTicks > 65535) {
        // The system clock's turn: it acknowledges the interrupt itself.
        OriginalTicks -= 65536;
        OldTimerHandler();
    } else {
        platform::acknowledgeInterrupt();
    }
}

void InitTimer(int rate) {
    Counter = 0;
    OriginalTicks = 0;
    TicksPerCall = static_cast<std::int32_t>(platform::kTimerInputHz / static_cast<std::uint16_t>(rate));
    OldTimerHandler = platform::timerHandler();
    SetTimerRate(static_cast<unsigned short>(TicksPerCall & 0xFFFF));
    platform::setTimerHandler(TimerHandler);
}

void DeinitTimer() {
    // To the PC timer a divisor of 0 means 65536, the count TimerHandler keeps for the old
    // handler.
    SetTimerRate(0);
    platform::setTimerHandler(OldTimerHandler);
}

void installTick() {
    InitTimer(100);
    TimerHandler();
}

void waitTicks(int ticks) {
    while (Counter < ticks) platform::waitInterrupts(ticks - Counter);
}

void resetTimer() {
    Counter = 0;
    TicksPerCall = 0;
    OriginalTicks = 0;
    OldTimerHandler = nullptr;
}
