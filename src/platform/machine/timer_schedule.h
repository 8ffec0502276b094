// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// When the timer's interrupts fall due, counted in the chip's input clocks
// from the moment the divisor was set, so that late wake-ups never make the
// timer drift.
#pragma once

#include <cstdint>

#include "platform/machine/backend.h"

namespace platform::machine {

class TimerSchedule {
public:
    // The chip was programmed at `now`; its first interrupt comes one period later.
    void restart(Clocks now, std::uint16_t divisor) {
        start_ = now;
        period_ = divisor == 0 ? 65536 : divisor;
        delivered_ = 0;
    }

    // How many interrupts have fallen due by `now` and not been delivered.
    std::int64_t dueBy(Clocks now) const {
        if (now <= start_) return 0;
        return (now - start_) / period_ - delivered_;
    }

    void markDelivered() {
        ++delivered_;
        ++deliveredInTotal_;
    }

    // When the count-th interrupt not delivered yet falls due (count >= 1).
    Clocks dueAt(std::int64_t count) const { return start_ + (delivered_ + count) * period_; }

    // Every interrupt delivered since the machine started, across restarts.
    std::int64_t deliveredInTotal() const { return deliveredInTotal_; }

private:
    Clocks start_ = 0;
    std::int64_t period_ = 65536;
    std::int64_t delivered_ = 0;
    std::int64_t deliveredInTotal_ = 0;
};

}  // namespace platform::machine
