// The machine's clocks computed from one monotonic clock in nanoseconds: the
// timer interrupts, the vertical retrace and the text blink. Interrupts are
// counted from the moment the divisor was set, so late wakeups never make
// the timer drift.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace sdl {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
// A VGA text screen's blink: on and off about every 270 ms.
constexpr std::int64_t kBlinkHalfPeriodNs = 270000000;

class InterruptSchedule {
public:
    // The chip was programmed at nowNs; its first interrupt comes one period later.
    void restart(std::int64_t nowNs, std::uint16_t divisor) {
        startNs_ = nowNs;
        period_ = divisor == 0 ? 65536 : divisor;
        delivered_ = 0;
    }

    // How many interrupts have fallen due by nowNs and not been delivered.
    std::int64_t dueBy(std::int64_t nowNs) const {
        if (nowNs <= startNs_) return 0;
        const __int128 elapsed = nowNs - startNs_;
        const auto raised = static_cast<std::int64_t>(elapsed * platform::kTimerInputHz /
                                                      (static_cast<__int128>(period_) * kNanosecondsPerSecond));
        return raised - delivered_;
    }

    void markDelivered() { ++delivered_; }

    // When the first undelivered interrupt falls due.
    std::int64_t nextDueNs() const {
        const __int128 clocks = static_cast<__int128>(delivered_ + 1) * period_ * kNanosecondsPerSecond;
        return startNs_ + static_cast<std::int64_t>((clocks + platform::kTimerInputHz - 1) / platform::kTimerInputHz);
    }

private:
    std::int64_t startNs_ = 0;
    std::int64_t period_ = 65536;
    std::int64_t delivered_ = 0;
};

// The start of the first retrace after nowNs; retraces fall on whole 70ths
// of a second since originNs.
constexpr std::int64_t nextRetraceNs(std::int64_t originNs, std::int64_t nowNs) {
    const std::int64_t elapsed = nowNs - originNs;
    const std::int64_t next = elapsed * platform::kRetraceHz / kNanosecondsPerSecond + 1;
    return originNs + (next * kNanosecondsPerSecond + platform::kRetraceHz - 1) / platform::kRetraceHz;
}

// Blinking characters show during the even half periods since originNs.
constexpr bool blinkVisible(std::int64_t originNs, std::int64_t nowNs) {
    return (nowNs - originNs) / kBlinkHalfPeriodNs % 2 == 0;
}

constexpr std::int64_t nextBlinkNs(std::int64_t originNs, std::int64_t nowNs) {
    return originNs + ((nowNs - originNs) / kBlinkHalfPeriodNs + 1) * kBlinkHalfPeriodNs;
}

// Milliseconds to sleep so as to wake no earlier than deadlineNs.
constexpr int sleepMilliseconds(std::int64_t nowNs, std::int64_t deadlineNs) {
    if (deadlineNs <= nowNs) return 0;
    const std::int64_t ms = (deadlineNs - nowNs + 999999) / 1000000;
    return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

}  // namespace sdl
