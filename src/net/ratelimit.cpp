// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/ratelimit.h"

#include <chrono>

namespace net {

// Counts against the wall clock in milliseconds, which processes sharing the database can compare;
// a rate of 0 or less skips the store.
std::optional<int> RateLimit::take(const std::string& address) {
    if (perMinute_ <= 0) return std::nullopt;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return store_.takeSend(address, perMinute_, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace net
