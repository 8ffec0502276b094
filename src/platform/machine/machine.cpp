// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The machine core: every call of platform.h, written once on top of a
// backend. The game's code runs on one thread; timer interrupts are
// delivered inside the platform calls, one handler call per interrupt that
// has fallen due by the backend's clock, and every wait sleeps in the
// backend until what it waits for falls due or input arrives.
#include "platform/machine/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>

#include "platform/common/console_render.h"
#include "platform/machine/changes.h"
#include "platform/machine/timer_schedule.h"

namespace platform::machine {
namespace {

// A VGA text screen's blink: on and off about every 270 ms.
constexpr Clocks kBlinkHalfPeriod = kTimerInputHz * 270 / 1000;

// The machine's parts while work runs in virtual time: a clock whose waits
// end at once, and nothing to show, play or read.
class VirtualParts final : public Clock, public Video, public Sound, public Input {
public:
    explicit VirtualParts(std::int64_t second) : second_(second) {}

    Clocks now() override { return time_; }
    Clocks nextRetrace(Clocks time) override {
        constexpr Clocks kRetracePeriod = kTimerInputHz / kRetraceHz;
        return (time / kRetracePeriod + 1) * kRetracePeriod;
    }
    void sleep(Wait, std::optional<Clocks> deadline) override {
        if (deadline && *deadline > time_) time_ = *deadline;
    }
    std::int64_t wallClockSeconds() override { return second_; }
    void wake() override {}

    void showFrame(const std::uint8_t*, const std::uint8_t*, std::span<const Rect>) override {}
    void showText(const TextConsole&, const ConsoleFont&, bool) override {}
    bool hidden() override { return true; }
    void tone(int) override {}
    void pump(InputSink&, Pump) override {}

private:
    Clocks time_ = 0;
    std::int64_t second_;
};

class Core final : public InputSink {
public:
    Backend backend;
    // While work runs in virtual time: the machine as it was, put back after.
    Core* aside = nullptr;

    bool graphics = false;
    std::uint8_t frame[kScreenBytes] = {};
    int framesPresented = 0;
    std::uint8_t palette[kPaletteBytes] = {};
    TextConsole console;
    ConsoleFont font;
    bool consoleBlinks = false;

    // What changed in the frame since the video last showed it, and
    // whether the video still shows the rest of it (a palette or mode
    // change or a lost picture means it does not).
    FrameChanges unshown;
    bool shownWhole = false;
    std::vector<Rect> changed;
    bool blinkShown = true;
    // The video does not show the machine's display as it is now.
    bool stale = true;

    TimerSchedule schedule;
    std::uint16_t divisor = 0;
    InterruptHandler handler = systemClock;
    std::int64_t systemClockTicks = 0;
    bool delivering = false;

    std::deque<int> keys;
    bool waitingForKey = false;

    int speakerHz = 0;

    QuitHook quitHook;
    QuitHook provisionalHook;
    StoreHooks storeHooks;
    bool stopping = false;

    void pressKey(key::KeyCodes codes) override {
        for (int i = 0; i < codes.count; ++i) keys.push_back(codes.codes[i] & 0xFF);
    }

    void requestQuit() override {
        if (stopping) return;
        stopping = true;
        // A copy: the hook may set another while it runs.
        const QuitHook hook = quitHook;
        if (hook) hook();
        exitProgram(0);
    }

    void repaintAll() override {
        shownWhole = false;
        stale = true;
    }

    bool blinkVisibleAt(Clocks time) const { return time / kBlinkHalfPeriod % 2 == 0; }

    // The next turn of the text blink, when one shows; a wait wakes for it.
    std::optional<Clocks> nextBlink(Clocks time) const {
        if (graphics || !consoleBlinks) return std::nullopt;
        return (time / kBlinkHalfPeriod + 1) * kBlinkHalfPeriod;
    }

    void refresh() {
        if (!graphics && consoleBlinks) {
            const bool visible = blinkVisibleAt(backend.clock->now());
            if (visible != blinkShown) {
                blinkShown = visible;
                stale = true;
            }
        }
        if (!stale || backend.video->hidden()) return;
        stale = false;
        if (!graphics) {
            backend.video->showText(console, font, !consoleBlinks || blinkShown);
            return;
        }
        // A frame the same as the one shown is still shown, with nothing
        // changed, so the backend knows of every presented frame.
        if (shownWhole) {
            unshown.bands(changed);
        } else {
            changed.assign(1, kWholeFrame);
        }
        unshown.clear();
        shownWhole = true;
        backend.video->showFrame(frame, palette, changed);
    }

    // Brings the machine up to now: input handled, interrupts delivered,
    // the video showing the display as it is.
    void catchUp(Pump why = Pump::CatchingUp) {
        if (backend.stopSignals != nullptr && backend.stopSignals->signalled()) requestQuit();
        backend.input->pump(*this, why);
        deliverInterrupts();
        refresh();
    }

    // Sleeps once in the backend, waking for the blink as well.
    void sleep(Wait wait, std::optional<Clocks> deadline) {
        const std::optional<Clocks> blink = nextBlink(backend.clock->now());
        if (blink && (!deadline || *blink < *deadline)) deadline = blink;
        backend.clock->sleep(wait, deadline);
    }

    void textChanged() {
        consoleBlinks = false;
        for (int row = 0; row < TextConsole::kRows && !consoleBlinks; ++row) {
            for (int column = 0; column < TextConsole::kColumns; ++column) {
                if ((console.cell(column, row).attribute & 0x80) != 0) {
                    consoleBlinks = true;
                    break;
                }
            }
        }
        stale = true;
    }
};

Core& core() {
    static Core instance;
    return instance;
}

}  // namespace

void start(const Backend& backend) {
    Core& machine = core();
    // Every run starts from the machine as it is made.
    machine = Core();
    machine.backend = backend;
    machine.font = ConsoleFont(backend.consoleFont);
    machine.schedule.restart(backend.clock->now(), 0);
}

void deliverInterrupts() {
    Core& machine = core();
    if (machine.delivering) return;
    machine.delivering = true;
    const Clocks now = machine.backend.clock->now();
    while (machine.schedule.dueBy(now) > 0) {
        machine.schedule.markDelivered();
        machine.handler();
    }
    machine.delivering = false;
}

InputSink& input() { return core(); }

Picture screenPicture() {
    const Core& machine = core();
    Picture picture;
    if (machine.graphics) {
        picture.width = kScreenWidth;
        picture.height = kScreenHeight;
        picture.rgb.resize(kScreenBytes * 3);
        for (int i = 0; i < kScreenBytes; ++i) {
            const std::uint8_t* entry = machine.palette + machine.frame[i] * 3;
            for (int c = 0; c < 3; ++c) picture.rgb[i * 3 + c] = expandComponent(entry[c]);
        }
    } else {
        picture.width = kConsolePixelWidth;
        picture.height = kConsolePixelHeight;
        picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
        renderConsole(machine.console, machine.font, true, picture.rgb.data());
    }
    return picture;
}

bool graphicsMode() { return core().graphics; }
const std::uint8_t* presentedFrame() { return core().frame; }
int framesPresented() { return core().framesPresented; }
const std::uint8_t* palette() { return core().palette; }
const TextConsole& console() { return core().console; }
int speakerHz() { return core().speakerHz; }
std::size_t queuedKeyCodes() { return core().keys.size(); }
bool waitingForKey() { return core().waitingForKey; }

}  // namespace platform::machine

namespace platform {

using machine::core;

void setGraphicsMode() {
    core().graphics = true;
    core().repaintAll();
}

void setTextMode() {
    machine::Core& machine = core();
    machine.graphics = false;
    machine.console.clear();
    machine.textChanged();
}

void present(const std::uint8_t* frame) {
    machine::Core& machine = core();
    // Only what changed is copied: a frame is mostly the one before, and
    // its changes are what the video shows next.
    if (machine.shownWhole) {
        machine.unshown.copyOver(frame, machine.frame);
    } else {
        std::memcpy(machine.frame, frame, kScreenBytes);
    }
    ++machine.framesPresented;
    machine.stale = true;
    machine.catchUp();
}

void setPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::uint8_t* entry = core().palette + (index & 0xFF) * 3;
    entry[0] = red & 63;
    entry[1] = green & 63;
    entry[2] = blue & 63;
    if (core().graphics) core().repaintAll();
}

void setPalette(const std::uint8_t* components768) {
    for (int i = 0; i < kPaletteBytes; ++i) core().palette[i] = components768[i] & 63;
    if (core().graphics) core().repaintAll();
}

void waitRetrace() {
    machine::Core& machine = core();
    const Clocks retrace = machine.backend.clock->nextRetrace(machine.backend.clock->now());
    for (;;) {
        machine.catchUp();
        if (machine.backend.clock->now() >= retrace) return;
        machine.sleep(Wait::Retrace, retrace);
    }
}

void setTimerDivisor(std::uint16_t divisor) {
    core().divisor = divisor;
    core().schedule.restart(core().backend.clock->now(), divisor);
}
std::uint16_t timerDivisor() { return core().divisor; }
InterruptHandler timerHandler() { return core().handler; }
void setTimerHandler(InterruptHandler handler) { core().handler = handler != nullptr ? handler : systemClock; }
void systemClock() { ++core().systemClockTicks; }
std::int64_t systemClockTicks() { return core().systemClockTicks; }
void acknowledgeInterrupt() {}

void waitInterrupts(int count) {
    machine::Core& machine = core();
    // Interrupts already due but not delivered count towards the wait.
    const std::int64_t goal = machine.schedule.deliveredInTotal() + (count > 0 ? count : 0);
    machine.catchUp();
    while (machine.schedule.deliveredInTotal() < goal) {
        machine.sleep(Wait::Tick, machine.schedule.dueAt(goal - machine.schedule.deliveredInTotal()));
        machine.catchUp();
    }
}

bool keyWaiting() {
    core().catchUp(Pump::ForKeys);
    return !core().keys.empty();
}

int readKey() {
    machine::Core& machine = core();
    struct Waiting {
        bool& flag;
        ~Waiting() { flag = false; }
    } waiting{machine.waitingForKey};
    for (;;) {
        machine.catchUp(Pump::ForKeys);
        if (!machine.keys.empty()) break;
        // No player will press one.
        if (machine.aside != nullptr) return key::kEsc;
        machine.waitingForKey = true;
        machine.sleep(Wait::Key, std::nullopt);
    }
    machine.waitingForKey = false;
    const int code = machine.keys.front();
    machine.keys.pop_front();
    return code;
}

void sound(int hz) {
    if (hz == core().speakerHz) return;
    core().speakerHz = hz;
    core().backend.sound->tone(hz > 0 ? hz : 0);
}

void textColor(int colour) { core().console.setColour(colour); }

void consoleWrite(std::string_view cp437) {
    core().console.write(cp437);
    core().textChanged();
}

std::int64_t wallClockSeconds() { return core().backend.clock->wallClockSeconds(); }

void fileWritten() {
    if (core().backend.fileWritten != nullptr) core().backend.fileWritten();
}

void useKeysFor(KeyUse use) {
    if (core().backend.keyUse != nullptr) core().backend.keyUse(use);
}

void settingsChanged() {
    if (core().backend.keepsSettingsAtOnce && core().quitHook != nullptr) core().quitHook();
}

void runInVirtualTime(const std::function<void()>& work) {
    machine::Core& machine = core();
    if (machine.aside != nullptr) {
        work();
        return;
    }
    // Work may run before a backend has started the machine (a watch picked
    // before the window opens).
    machine::VirtualParts parts(machine.backend.clock != nullptr ? machine.backend.clock->wallClockSeconds() : 0);
    // On the heap: the frame alone would take much of a small stack (the page's).
    const auto aside = std::make_unique<machine::Core>(machine);
    // Put back however work ends, unless the end of the run already did.
    struct PutBack {
        machine::Core& aside;
        ~PutBack() {
            if (core().aside == &aside) core() = std::move(aside);
        }
    } putBack{*aside};
    machine.aside = aside.get();
    Backend& backend = machine.backend;
    backend.clock = &parts;
    backend.video = &parts;
    backend.sound = &parts;
    backend.input = &parts;
    backend.keyUse = nullptr;
    backend.stopSignals = nullptr;
    backend.keepsSettingsAtOnce = false;
    machine.keys.clear();
    machine.speakerHz = 0;
    machine.divisor = 0;
    machine.handler = systemClock;
    machine.schedule.restart(parts.now(), 0);
    work();
}

void exitProgram(int status) {
    machine::Core& machine = core();
    // The run ends on the machine as it was before virtual time.
    if (machine.aside != nullptr) machine = std::move(*machine.aside);
    machine.divisor = 0;
    machine.handler = systemClock;
    machine.schedule.restart(machine.backend.clock->now(), 0);
    std::fflush(stdout);
    machine.backend.end(status);
    // A backend's end does not come back; should one, the run still ends.
    std::_Exit(status);
}

void setQuitHook(QuitHook hook) { core().quitHook = std::move(hook); }

void setProvisionalHook(QuitHook hook) { core().provisionalHook = std::move(hook); }

void setStoreHooks(StoreHooks hooks) { core().storeHooks = std::move(hooks); }

bool folderIsAStoreCopy() { return core().backend.fileWritten != nullptr; }

bool writeAgainToStore() {
    const std::function<void()> hook = core().storeHooks.writeAgain;
    if (!hook) return false;
    hook();
    return true;
}

void storeHoldsWrites() {
    const std::function<void()> hook = core().storeHooks.stored;
    if (hook) hook();
}
const QuitHook& quitHook() { return core().quitHook; }

const QuitHook& provisionalHook() { return core().provisionalHook; }

}  // namespace platform
