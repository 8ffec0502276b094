// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/polling.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int64_t kStale = sdl::EventPolling::kStaleNs;

TEST(EventPolling, FetchesOnceAfterEachSleepAndAgainOnlyWhenWorkRunsLong) {
    sdl::EventPolling polling;
    EXPECT_TRUE(polling.due(0)) << "the first pump fetches what is there";
    polling.polled(0);
    // Showing a frame and starting a wait, straight after the wake.
    EXPECT_FALSE(polling.due(1));
    EXPECT_FALSE(polling.due(kStale - 1));
    polling.slept();
    EXPECT_TRUE(polling.due(kStale - 1)) << "what came during the sleep is fetched at once";
    polling.polled(kStale - 1);
    EXPECT_FALSE(polling.due(kStale));
    // A long stretch of work without a sleep still hears its input.
    EXPECT_TRUE(polling.due(2 * kStale - 1));
    polling.polled(2 * kStale - 1);
    EXPECT_FALSE(polling.due(2 * kStale));
}

TEST(EventPolling, ASleepThatReturnedAtOnceStillFetches) {
    // A key wait whose event was already queued returns without sleeping;
    // the pump after it must fetch that event, or the wait would spin.
    sdl::EventPolling polling;
    polling.polled(5);
    polling.slept();
    EXPECT_TRUE(polling.due(5));
}

}  // namespace
