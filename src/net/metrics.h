// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The server's counters and durations since it started, written in
// Prometheus' text exposition format for GET /metrics.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace net {

class Metrics {
public:
    void request(const std::string& route, int status);
    void judgement(const std::string& kind, const std::string& outcome, double seconds);
    void databaseError();
    void refusedByRate();
    std::string text();

private:
    struct Duration {
        long long count = 0;
        double sum = 0;
    };
    std::mutex mutex_;
    std::map<std::pair<std::string, int>, long long> requests_;
    std::map<std::pair<std::string, std::string>, Duration> judgements_;
    long long databaseErrors_ = 0;
    long long refusedByRate_ = 0;
};

}  // namespace net
