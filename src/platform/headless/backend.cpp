// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/headless/backend.h"

#include <cstdio>

#include "platform/common/console_render.h"
#include "platform/machine/machine.h"

namespace headless {
namespace {

void defaultDriver(Wait wait) {
    if (wait == Wait::Key) throw OutOfInput{};
    advanceTick();
}

// The backend: virtual time in whole ticks, nothing to show or play, the
// driver standing in for the player.
class Backend final : public platform::Clock, public platform::Video, public platform::Sound, public platform::Input {
public:
    std::int64_t tick = 0;
    std::int64_t epoch = kDefaultEpoch;
    Driver driver = defaultDriver;
    std::vector<std::pair<std::int64_t, int>> speakerLog;
    platform::KeyUse keyUse = platform::KeyUse::Menus;
    // Read once, for every reset.
    const std::vector<std::uint8_t> consoleFont = platform::systemConsoleFont();

    platform::Clocks now() override { return tick * kClocksPerTick; }

    // Retrace k starts at k / 70 s; time passes in whole ticks, so a wait
    // for the retrace ends with the first tick at or after it.
    platform::Clocks nextRetrace(platform::Clocks time) override {
        const std::int64_t atTick = time / kClocksPerTick;
        const std::int64_t retrace = atTick * platform::kRetraceHz / 100 + 1;
        return (retrace * 100 + platform::kRetraceHz - 1) / platform::kRetraceHz * kClocksPerTick;
    }

    // Hands control to the driver until it has let time pass or, for a key
    // wait, queued a key. The deadline is the core's affair: it sleeps again
    // until it is reached.
    void sleep(Wait wait, std::optional<platform::Clocks>) override {
        constexpr int kPatience = 1000000;
        const std::int64_t before = tick;
        for (int calls = 0; calls < kPatience; ++calls) {
            driver(wait);
            if (tick != before) return;
            if (wait == Wait::Key && platform::machine::queuedKeyCodes() != 0) return;
        }
        throw OutOfInput{};
    }

    std::int64_t wallClockSeconds() override { return epoch + tick / 100; }
    // Its sleeps hand control to the driver, on the game's own thread.
    void wake() override {}

    void showFrame(const std::uint8_t*, const std::uint8_t*, std::span<const platform::Rect>) override {}
    void showText(const platform::TextConsole&, const platform::ConsoleFont&, bool) override {}
    bool hidden() override { return false; }

    void tone(int) override { speakerLog.emplace_back(tick, platform::machine::speakerHz()); }

    void pump(platform::InputSink&, platform::Pump) override {}
};

Backend backend;

[[noreturn]] void endRun(int status) { throw ProgramEnded{status}; }

void noteKeyUse(platform::KeyUse use) { backend.keyUse = use; }

void startMachine() { platform::machine::start(parts()); }

// The machine is ready before any test or replay resets it.
struct StartAtLoad {
    StartAtLoad() { startMachine(); }
} startAtLoad;

}  // namespace

platform::Backend parts() {
    platform::Backend parts = platform::backendOf(backend, endRun);
    parts.consoleFont = backend.consoleFont;
    parts.keyUse = noteKeyUse;
    return parts;
}

void reset(std::int64_t epochSeconds) {
    backend.tick = 0;
    backend.epoch = epochSeconds;
    backend.driver = defaultDriver;
    backend.speakerLog.clear();
    backend.keyUse = platform::KeyUse::Menus;
    startMachine();
}

void setDriver(Driver newDriver) { backend.driver = newDriver ? std::move(newDriver) : Driver(defaultDriver); }

void advanceTick() {
    ++backend.tick;
    platform::machine::deliverInterrupts();
}

std::int64_t tick() { return backend.tick; }

void queueCharacter(int code) { platform::machine::input().pressKey(platform::key::character(code & 0xFF)); }
void queueExtended(int scanCode) { platform::machine::input().pressKey(platform::key::extended(scanCode & 0xFF)); }
std::size_t queuedKeyCodes() { return platform::machine::queuedKeyCodes(); }
bool waitingForKey() { return platform::machine::waitingForKey(); }
void requestQuit() { platform::machine::input().requestQuit(); }

bool graphicsMode() { return platform::machine::graphicsMode(); }
const std::uint8_t* presentedFrame() { return platform::machine::presentedFrame(); }
int framesPresented() { return platform::machine::framesPresented(); }
const std::uint8_t* palette() { return platform::machine::palette(); }
const platform::TextConsole& console() { return platform::machine::console(); }
std::vector<std::pair<std::int64_t, int>> speakerLog() { return backend.speakerLog; }
int speakerHz() { return platform::machine::speakerHz(); }
platform::KeyUse keyUse() { return backend.keyUse; }

platform::machine::Picture screenPicture() { return platform::machine::screenPicture(); }

}  // namespace headless
