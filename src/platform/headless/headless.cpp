/*
 * Simulates the game's machine in memory, with time that moves only in advanceTick. The platform
 * calls read and change one shared Machine; those that must wait go through waitFor, which hands
 * control to the driver. The driver lets ticks pass, which runs the timer handler, or queues keys,
 * and the waiting call then checks its condition again. An exception from the driver passes up
 * through the game's own call to whoever started the run. Nothing here is locked, so game, driver
 * and inspecting code belong on one thread.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>

#include "platform/common/console_render.h"

namespace headless {
namespace {

// The initial values here are the state reset returns to, so a new field needs its starting value
// here.
struct Machine {
    bool graphics = false;
    std::uint8_t frame[platform::kFrameBytes] = {};
    int framesPresented = 0;
    std::uint8_t palette[platform::kPaletteBytes] = {};
    platform::TextConsole console;

    std::int64_t tick = 0;
    // Clocks left over from the last interrupt; they carry into the next tick, so the rate stays
    // exact over time.
    std::int64_t clocksSinceInterrupt = 0;
    std::uint16_t divisor = 0;
    platform::InterruptHandler handler = platform::systemClock;
    std::int64_t systemClockTicks = 0;

    std::deque<int> keys;
    bool waitingForKey = false;

    int speakerHz = 0;
    std::vector<std::pair<std::int64_t, int>> speakerLog;

    std::int64_t epoch = kDefaultEpoch;
    platform::QuitHook quitHook = nullptr;
};

Machine machine;

void defaultDriver(Wait wait) {
    if (wait == Wait::Key) throw OutOfInput{};
    advanceTick();
}

Driver driver = defaultDriver;

// Hands control to the driver until it has let time pass or queued a key.
void waitFor(Wait wait) {
    // Bounds the calls to a driver that neither moves time nor queues a key, which would otherwise
    // hang the run.
    constexpr int kPatience = 1000000;
    const std::int64_t before = machine.tick;
    for (int calls = 0; calls < kPatience; ++calls) {
        driver(wait);
        if (machine.tick != before) return;
        if (wait == Wait::Key && !machine.keys.empty()) return;
    }
    throw OutOfInput{};
}

// Divisor 0 means 65536, the longest period of the PC's 16-bit timer counter.
std::int64_t interruptPeriod() { return machine.divisor == 0 ? 65536 : machine.divisor; }

}  // namespace

// Rebuilds the machine in its own storage, so pointers from presentedFrame keep their address but
// now see an empty frame. The driver lives outside Machine and is put back separately.
void reset(std::int64_t epochSeconds) {
    machine.~Machine();
    new (&machine) Machine();
    machine.epoch = epochSeconds;
    driver = defaultDriver;
}

void setDriver(Driver newDriver) { driver = newDriver ? std::move(newDriver) : Driver(defaultDriver); }

void advanceTick() {
    ++machine.tick;
    machine.clocksSinceInterrupt += kClocksPerTick;
    // A divisor of half kClocksPerTick gives two interrupts a tick; one longer than a tick leaves
    // some ticks without any. The period is read afresh on each pass because the handler may
    // change the divisor, and it is subtracted before the call because setTimerDivisor zeroes the
    // count.
    while (machine.clocksSinceInterrupt >= interruptPeriod()) {
        machine.clocksSinceInterrupt -= interruptPeriod();
        machine.handler();
    }
}

std::int64_t tick() { return machine.tick; }

void queueCharacter(int code) { machine.keys.push_back(code & 0xFF); }
void queueExtended(int scanCode) {
    machine.keys.push_back(0);
    machine.keys.push_back(scanCode & 0xFF);
}
std::size_t queuedKeyCodes() { return machine.keys.size(); }
bool waitingForKey() { return machine.waitingForKey; }

bool graphicsMode() { return machine.graphics; }
const std::uint8_t* presentedFrame() { return machine.frame; }
int framesPresented() { return machine.framesPresented; }
const std::uint8_t* displayPalette() { return machine.palette; }
const platform::TextConsole& console() { return machine.console; }
std::vector<std::pair<std::int64_t, int>> speakerLog() { return machine.speakerLog; }
int speakerHz() { return machine.speakerHz; }

Image screenshot() {
    Image image;
    if (machine.graphics) {
        image.width = platform::kWidth;
        image.height = platform::kHeight;
        image.rgb.resize(platform::kFrameBytes * 3);
        for (int i = 0; i < platform::kFrameBytes; ++i) {
            const std::uint8_t* entry = machine.palette + machine.frame[i] * 3;
            for (int c = 0; c < 3; ++c) {
                // Widens 6 bits to 8 by repeating the top two bits at the bottom, so the full
                // range is reached: 0 stays 0, 32 becomes 130 and 63 becomes 255.
                image.rgb[i * 3 + c] = static_cast<std::uint8_t>((entry[c] << 2) | (entry[c] >> 4));
            }
        }
    } else {
        image.width = platform::kConsolePixelWidth;
        image.height = platform::kConsolePixelHeight;
        image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        platform::renderConsole(machine.console, true, image.rgb.data());
    }
    return image;
}

}  // namespace headless

namespace platform {

using headless::machine;

void setGraphicsMode() { machine.graphics = true; }

void setTextMode() {
    machine.graphics = false;
    machine.console.clear();
}

// Copies the frame, so later drawing in the caller's buffer stays out of screenshots until the
// next present.
void present(const std::uint8_t* frame) {
    std::memcpy(machine.frame, frame, kFrameBytes);
    ++machine.framesPresented;
}

void setPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // The index wraps at 256, which keeps the write inside the palette, and the components keep
    // their low six bits.
    std::uint8_t* entry = machine.palette + (index & 0xFF) * 3;
    entry[0] = red & 63;
    entry[1] = green & 63;
    entry[2] = blue & 63;
}

void setPalette(const std::uint8_t* components768) {
    for (int i = 0; i < kPaletteBytes; ++i) machine.palette[i] = components768[i] & 63;
}

void waitRetrace() {
    // Retrace k starts at k / 70 s; time passes in whole ticks, so the wait
    // ends with the first tick at or after the next retrace.
    const std::int64_t nextRetrace = machine.tick * kRetraceHz / 100 + 1;
    // Rounds up to a whole tick. At tick 3 the next retrace is number 3, 4.29 ticks from the
    // start, so the target is tick 5.
    const std::int64_t target = (nextRetrace * 100 + kRetraceHz - 1) / kRetraceHz;
    while (machine.tick < target) headless::waitFor(headless::Wait::Retrace);
}

// Restarts the count, so the next interrupt comes a whole new period later.
void setTimerDivisor(std::uint16_t divisor) {
    machine.divisor = divisor;
    machine.clocksSinceInterrupt = 0;
}
std::uint16_t timerDivisor() { return machine.divisor; }
InterruptHandler timerHandler() { return machine.handler; }
void setTimerHandler(InterruptHandler handler) { machine.handler = handler ? handler : systemClock; }
void systemClock() { ++machine.systemClockTicks; }
std::int64_t systemClockTicks() { return machine.systemClockTicks; }
void acknowledgeInterrupt() {}

// Returns once a tick has passed, which with a long divisor may be before any interrupt.
void waitForEvent() { headless::waitFor(headless::Wait::Tick); }

bool keyWaiting() { return !machine.keys.empty(); }

int readKey() {
    // waitFor also returns when only time has passed, so the queue is checked again before a code
    // is taken.
    while (machine.keys.empty()) {
        machine.waitingForKey = true;
        try {
            headless::waitFor(headless::Wait::Key);
        } catch (...) {
            // Cleared here too, so a run stopped during the wait does not leave waitingForKey
            // true.
            machine.waitingForKey = false;
            throw;
        }
    }
    machine.waitingForKey = false;
    const int code = machine.keys.front();
    machine.keys.pop_front();
    return code;
}

void sound(int hz) {
    // Only changes of pitch are logged; silence asked for at the start adds no entry.
    if (hz == machine.speakerHz) return;
    machine.speakerHz = hz;
    machine.speakerLog.emplace_back(machine.tick, hz);
}

std::vector<std::string> pcxFiles();

void textColor(int colour) { machine.console.setColour(colour); }
void consoleWrite(std::string_view cp437) { machine.console.write(cp437); }

std::int64_t wallClockSeconds() { return machine.epoch + machine.tick / 100; }

void exitProgram(int status) {
    std::fflush(stdout);
    // The timer goes back to its starting state before the throw, so ticks after the run no longer
    // call the game's handler. The frame, console and speaker log stay readable until reset.
    machine.divisor = 0;
    machine.handler = systemClock;
    throw headless::ProgramEnded{status};
}

void setQuitHook(QuitHook hook) { machine.quitHook = hook; }

}  // namespace platform
