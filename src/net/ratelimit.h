// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The sends a client address may make in a minute, counted in the database,
// so that every server process on it holds the address to one rate.
#pragma once

#include <optional>
#include <string>

#include "net/store.h"

namespace net {

class RateLimit {
public:
    // 0 sends a minute for no limit.
    RateLimit(Store& store, int perMinute) : store_(store), perMinute_(perMinute) {}

    // Counts a send; when the address is over its rate, the seconds until it
    // may send again instead (and the send is not counted).
    std::optional<int> take(const std::string& address);

private:
    Store& store_;
    int perMinute_;
};

}  // namespace net
