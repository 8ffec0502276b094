// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/ratelimit.h"

namespace net {

std::optional<int> RateLimit::take(const std::string& address, Clock::time_point now) {
    constexpr auto kMinute = std::chrono::minutes(1);
    if (perMinute_ == 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    // Now and then the addresses whose minute is over are forgotten, so many
    // addresses never pile up.
    if (now - lastSweep_ >= kMinute) {
        std::erase_if(sends_,
                      [&](const auto& item) { return item.second.empty() || now - item.second.back() >= kMinute; });
        lastSweep_ = now;
    }
    std::deque<Clock::time_point>& times = sends_[address];
    while (!times.empty() && now - times.front() >= kMinute) times.pop_front();
    if (static_cast<int>(times.size()) >= perMinute_) {
        const auto wait = std::chrono::ceil<std::chrono::seconds>(times.front() + kMinute - now).count();
        return static_cast<int>(wait < 1 ? 1 : wait);
    }
    times.push_back(now);
    return std::nullopt;
}

}  // namespace net
