// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/web/backend.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/common/console_render.h"
#include "platform/machine/machine.h"
#include "platform/web/keys.h"
#include "platform/web/page.h"

namespace web {
namespace {

// Joins the machine core to the page by turning page time, frames, text and key names into the
// forms each side uses. PageClock holds one time reading until the next sleep and consults
// PageKeys before sleeping. Canvas expands both kinds of picture into one shared RGBA buffer.
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

platform::Clocks clocksOf(std::int64_t ns) {
    return static_cast<platform::Clocks>(static_cast<__int128>(ns) * platform::kTimerInputHz / kNanosecondsPerSecond);
}

// The first moment whose clock count reaches `clocks`.
std::int64_t nsOf(platform::Clocks clocks) {
    // Rounds up where clocksOf rounds down, so a sleep that lasts until this moment finds the
    // deadline reached and not one clock short.
    const __int128 scaled = static_cast<__int128>(clocks) * kNanosecondsPerSecond;
    return static_cast<std::int64_t>((scaled + platform::kTimerInputHz - 1) / platform::kTimerInputHz);
}

}  // namespace

PageClock::PageClock(const PageKeys& keys) : keys_(keys), originNs_(nowNs()) {}

platform::Clocks PageClock::now() {
    // A loop that polls now() without sleeping sees the time stand still.
    if (!readNs_) readNs_ = nowNs();
    return clocksOf(*readNs_ - originNs_);
}

platform::Clocks PageClock::nextRetrace(platform::Clocks time) {
    // Retrace k starts at k / kRetraceHz seconds.
    const platform::Clocks next = time * platform::kRetraceHz / platform::kTimerInputHz + 1;
    // Rounded up so that passing the result back in gives the following retrace; rounded down, it
    // could give the same one again.
    return (next * platform::kTimerInputHz + platform::kRetraceHz - 1) / platform::kRetraceHz;
}

void PageClock::sleep(platform::Wait wait, std::optional<platform::Clocks> deadline) {
    // Dropped before the key check, so the time is read afresh even when no sleep follows.
    readNs_.reset();
    // A key that came while the game ran is taken at once.
    if (keys_.waiting()) return;
    const bool forKey = wait == platform::Wait::Key;
    if (deadline) {
        sleepUntil(originNs_ + nsOf(*deadline), forKey);
    } else {
        sleepUntil(std::nullopt, forKey);
    }
}

std::int64_t PageClock::wallClockSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void Canvas::showFrame(const std::uint8_t* frame, const std::uint8_t* palette,
                       std::span<const platform::Rect> changed) {
    std::uint8_t colours[256][4];
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) colours[i][c] = platform::machine::expandComponent(palette[i * 3 + c]);
        colours[i][3] = 255;
    }
    rgba_.resize(platform::kScreenBytes * 4);
    // Only these rectangles are brought up to date; elsewhere the buffer may hold an older frame
    // or text. The caller must therefore list pixels whose colour changed through the palette too.
    for (const platform::Rect& rect : changed) {
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            for (int x = rect.x; x < rect.x + rect.width; ++x) {
                const int at = y * platform::kScreenWidth + x;
                std::memcpy(rgba_.data() + at * 4, colours[frame[at]], 4);
            }
        }
        show(rgba_.data(), platform::kScreenWidth, platform::kScreenHeight, rect.x, rect.y, rect.width, rect.height);
    }
}

void Canvas::showText(const platform::TextConsole& console, const platform::ConsoleFont& font, bool blinkVisible) {
    constexpr int kPixels = platform::kConsolePixelWidth * platform::kConsolePixelHeight;
    rgb_.resize(kPixels * 3);
    platform::renderConsole(console, font, blinkVisible, rgb_.data());
    rgba_.resize(kPixels * 4);
    for (int i = 0; i < kPixels; ++i) {
        std::memcpy(rgba_.data() + i * 4, rgb_.data() + i * 3, 3);
        rgba_[i * 4 + 3] = 255;
    }
    show(rgba_.data(), platform::kConsolePixelWidth, platform::kConsolePixelHeight, 0, 0, platform::kConsolePixelWidth,
         platform::kConsolePixelHeight);
}

void PageSpeaker::tone(int hz) { web::tone(hz); }

// The page gets the counter's address, so waiting() is a plain memory read. The object must stay
// where it is while the page writes there.
PageKeys::PageKeys() { shareKeyCount(const_cast<std::int32_t*>(&queued_)); }

void PageKeys::pump(platform::InputSink& sink, platform::Pump) {
    if (!waiting()) return;
    while (const std::optional<std::string> key = takeKey()) {
        const platform::key::KeyCodes codes = pageKeyCodes(*key);
        // A key without codes is still taken from the page, and dropped.
        if (codes.count > 0) sink.pressKey(codes);
    }
}

void endRun(int status) {
    // The tone and the buffered output are dealt with first, as nothing after the forced exit
    // runs.
    tone(0);
    std::fflush(stdout);
    runEnded(status);
    // Unwinds the game's stack; the page stays, saying the game has ended.
    emscripten_force_exit(status);
    __builtin_unreachable();
}

}  // namespace web

// The tab is closing: the table is kept, as when the window closes.
extern "C" EMSCRIPTEN_KEEPALIVE void dodiruda_page_closing() { platform::machine::input().requestQuit(); }
