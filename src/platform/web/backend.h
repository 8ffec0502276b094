// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The web backend: the page's clock and sleep, its canvas, its speaker and
// its keys, on the machine core. It keeps no state the game can see.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/machine/backend.h"

namespace web {

// The keys, which the page hands over by name as the game asks for them.
class PageKeys final : public platform::Input {
public:
    PageKeys();
    PageKeys(const PageKeys&) = delete;
    PageKeys& operator=(const PageKeys&) = delete;
    void pump(platform::InputSink& sink, platform::Pump why) override;
    bool waiting() const { return queued_ > 0; }

private:
    // Written by the page: the keys it holds.
    volatile std::int32_t queued_ = 0;
};

// Time in the timer chip's clocks since the page started the game. The time
// is read from the page once after each sleep: what the game does between
// two sleeps takes next to no time, and every read is a step into the page.
class PageClock final : public platform::Clock {
public:
    explicit PageClock(const PageKeys& keys);
    platform::Clocks now() override;
    platform::Clocks nextRetrace(platform::Clocks time) override;
    // Until the deadline or the next key; the page sleeps meanwhile.
    void sleep(platform::Wait wait, std::optional<platform::Clocks> deadline) override;
    std::int64_t wallClockSeconds() override;
    // The page has one thread and no signals: nothing can wake it but its events.
    void wake() override {}

private:
    const PageKeys& keys_;
    std::int64_t originNs_ = 0;
    std::optional<std::int64_t> readNs_;
};

// The canvas: 320 x 200 in graphics mode, 640 x 400 for the text screen.
class Canvas final : public platform::Video {
public:
    void showFrame(const std::uint8_t* frame, const std::uint8_t* palette,
                   std::span<const platform::Rect> changed) override;
    void showText(const platform::TextConsole& console, const platform::ConsoleFont& font, bool blinkVisible) override;
    // A hidden tab draws nothing anyway, and drawing costs it little.
    bool hidden() override { return false; }

private:
    std::vector<std::uint8_t> rgba_;
    std::vector<std::uint8_t> rgb_;
};

class PageSpeaker final : public platform::Sound {
public:
    void tone(int hz) override;
};

// The text console's font, a PSF1 file's bytes that the page keeps beside
// the pictures; empty when it is not there.
std::vector<std::uint8_t> pageConsoleFont();

// Ends the run: the page says so and offers to start again.
[[noreturn]] void endRun(int status);

}  // namespace web
