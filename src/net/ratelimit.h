// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The sends a client address may make in a minute, counted by this process
// alone. Addresses are kept in memory only while their minute lasts.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace net {

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimit(int perMinute) : perMinute_(perMinute) {}

    // Counts a send; when the address is over its rate, the seconds until it
    // may send again instead (and the send is not counted).
    std::optional<int> take(const std::string& address, Clock::time_point now = Clock::now());

private:
    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> sends_;
    Clock::time_point lastSweep_{};
};

}  // namespace net
