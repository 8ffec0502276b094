// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/metrics.h"

#include <cstdio>

namespace net {

// Counts what the server does and writes the totals as text in the Prometheus format. The
// recording methods and text() take the same mutex, so threads may call them at once and a report
// shows one consistent state. Totals only grow here; writing a report resets nothing.
void Metrics::request(const std::string& route, int status) {
    std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
}

void Metrics::judgement(const std::string& kind, const std::string& outcome, double seconds) {
    std::lock_guard lock(mutex_);
    Duration& d = judgements_[{kind, outcome}];
    ++d.count;
    d.sum += seconds;
}

void Metrics::databaseError() {
    std::lock_guard lock(mutex_);
    ++databaseErrors_;
}

void Metrics::refusedByRate() {
    std::lock_guard lock(mutex_);
    ++refusedByRate_;
}

std::string Metrics::text() {
    std::lock_guard lock(mutex_);
    std::string out =
        "# HELP dodiruda_requests_total Requests answered, by route and status.\n"
        "# TYPE dodiruda_requests_total counter\n";
    // Holds one piece at a time, cut at 255 characters, so labels must be short. They go in
    // unescaped and must hold no quotes, backslashes or line ends.
    char line[256];
    for (const auto& [key, count] : requests_) {
        std::snprintf(line, sizeof line, "dodiruda_requests_total{route=\"%s\",status=\"%d\"} %lld\n",
                      key.first.c_str(), key.second, count);
        out += line;
    }
    out +=
        "# HELP dodiruda_judgements_seconds Judgements of sent files, by kind and outcome.\n"
        "# TYPE dodiruda_judgements_seconds summary\n";
    // The mean is left to the reader: judgements of 0.5 and 1.5 seconds give count 2 and sum
    // 2.000000.
    for (const auto& [key, d] : judgements_) {
        std::snprintf(line, sizeof line,
                      "dodiruda_judgements_seconds_count{kind=\"%s\",outcome=\"%s\"} %lld\n"
                      "dodiruda_judgements_seconds_sum{kind=\"%s\",outcome=\"%s\"} %.6f\n",
                      key.first.c_str(), key.second.c_str(), d.count, key.first.c_str(), key.second.c_str(), d.sum);
        out += line;
    }
    // These two counters appear even at 0, unlike the labelled ones, which need a first event.
    out +=
        "# HELP dodiruda_database_errors_total Requests the database failed.\n"
        "# TYPE dodiruda_database_errors_total counter\ndodiruda_database_errors_total " +
        std::to_string(databaseErrors_) +
        "\n# HELP dodiruda_sends_refused_by_rate_total Sends refused as over the rate.\n"
        "# TYPE dodiruda_sends_refused_by_rate_total counter\ndodiruda_sends_refused_by_rate_total " +
        std::to_string(refusedByRate_) + "\n";
    return out;
}

}  // namespace net
