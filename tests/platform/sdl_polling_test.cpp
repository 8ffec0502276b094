// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/polling.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int64_t kStale = sdl::EventPolling::kStaleNs;
constexpr std::int64_t kWindow = sdl::EventPolling::kWindowNs;
constexpr bool kKeys = true;
constexpr bool kCatchingUp = false;

TEST(EventPolling, KeysFetchWhatCameDuringASleepOrALongStretchOfWork) {
    sdl::EventPolling polling;
    EXPECT_TRUE(polling.due(0, kKeys)) << "the first look at the keys fetches what is there";
    polling.polled(0);
    EXPECT_FALSE(polling.due(1, kKeys));
    EXPECT_FALSE(polling.due(kStale - 1, kKeys));
    polling.slept();
    EXPECT_TRUE(polling.due(kStale - 1, kKeys)) << "what came during the sleep is fetched at once";
    polling.polled(kStale - 1);
    EXPECT_TRUE(polling.due(2 * kStale - 1, kKeys)) << "work without a sleep still hears its input";
}

TEST(EventPolling, ASleepThatReturnedAtOnceStillFetchesForKeys) {
    // A key wait whose event was already queued returns without sleeping;
    // the look at the keys after it must fetch that event, or the wait would spin.
    sdl::EventPolling polling;
    polling.polled(5);
    polling.slept();
    EXPECT_TRUE(polling.due(5, kKeys));
}

TEST(EventPolling, CatchingUpFetchesOnlyEveryWindowInterval) {
    sdl::EventPolling polling;
    EXPECT_TRUE(polling.due(0, kCatchingUp)) << "nothing fetched yet";
    polling.polled(0);
    // A slide's frames, 20 ms apart, each after a sleep.
    for (std::int64_t at = 20000000; at < kWindow; at += 20000000) {
        polling.slept();
        EXPECT_FALSE(polling.due(at, kCatchingUp)) << at;
    }
    polling.slept();
    EXPECT_TRUE(polling.due(kWindow, kCatchingUp));
    EXPECT_TRUE(polling.due(kWindow - 1, kKeys)) << "keys wanted after a sleep are fetched however soon";
}

}  // namespace
