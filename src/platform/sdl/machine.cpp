// The platform calls on SDL. The game's code runs only on the main thread:
// timer interrupts are delivered inside the platform calls, one handler call
// per interrupt that has fallen due by the monotonic clock, and every wait
// sleeps in SDL until the next interrupt, retrace or blink falls due or an
// event arrives.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/console.h"
#include "platform/common/console_render.h"
#include "platform/common/png.h"
#include "platform/platform.h"
#include "platform/sdl/display.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/machine.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/schedule.h"
#include "platform/sdl/speaker.h"
#include "platform/sdl/stop_signals.h"

namespace sdl {
namespace {

// While controllers may be plugged in, a key wait wakes this often to notice
// them: SDL looks for new devices only when it pumps events.
constexpr int kHotPlugCheckMs = 1000;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Machine {
    bool started = false;
    Display display;
    Speaker speaker;
    // Opened once the first frame shows: finding out that a machine has no
    // audio device can take SDL a tenth of a second, which the window need not wait for.
    bool speakerOpened = false;
    bool controllersReady = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;

    std::int64_t originNs = 0;

    bool graphics = false;
    std::uint8_t frame[platform::kFrameBytes] = {};
    std::uint8_t palette[platform::kPaletteBytes] = {};
    platform::TextConsole console;
    bool consoleBlinks = false;
    bool blinkShown = true;
    // The window does not show the machine's display as it is now.
    bool stale = true;
    std::vector<std::uint32_t> pixels;
    // The text screen with its blinking characters shown and hidden; empty
    // until needed after each change.
    std::vector<std::uint32_t> textPixels[2];
    std::vector<std::uint8_t> rgb;

    InterruptSchedule schedule;
    std::uint16_t divisor = 0;
    platform::InterruptHandler handler = platform::systemClock;
    std::int64_t systemClockTicks = 0;
    bool delivering = false;

    std::deque<int> keys;

    platform::QuitHook quitHook = nullptr;
    bool stopping = false;

    // DODIRUDA_TRACE=FILE, for the window benchmarks: each presented frame's
    // monotonic time in nanoseconds, a line each, from which the report
    // reads the start-up time and the game's step timing.
    std::FILE* trace = nullptr;
};

Machine machine;

void queue(const KeyCodes& codes) {
    for (int i = 0; i < codes.count; ++i) machine.keys.push_back(codes.codes[i]);
}

bool anyCellBlinks(const platform::TextConsole& console) {
    for (int row = 0; row < platform::TextConsole::kRows; ++row) {
        for (int column = 0; column < platform::TextConsole::kColumns; ++column) {
            if ((console.cell(column, row).attribute & 0x80) != 0) return true;
        }
    }
    return false;
}

// The screen as the player sees it: the frame through the palette, or the
// text screen with its blinking characters showing.
void screenRgb(int& width, int& height, bool blinkVisible) {
    if (machine.graphics) {
        width = platform::kWidth;
        height = platform::kHeight;
        machine.rgb.resize(platform::kFrameBytes * 3);
        frameToRgb(machine.frame, machine.palette, machine.rgb.data());
    } else {
        width = platform::kConsolePixelWidth;
        height = platform::kConsolePixelHeight;
        machine.rgb.resize(static_cast<std::size_t>(width) * height * 3);
        platform::renderConsole(machine.console, blinkVisible, machine.rgb.data());
    }
}

// Saved in the game folder, the current directory, named by the time.
void saveScreenshot() {
    int width = 0;
    int height = 0;
    screenRgb(width, height, true);
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string name = screenshotName(local, attempt);
        std::error_code error;
        if (std::filesystem::exists(name, error)) continue;
        platform::writePng(name, width, height, machine.rgb.data());
        return;
    }
}

// The text screen drawn once per change for each phase of the blink, as
// drawing its glyphs costs more than showing them.
const std::uint32_t* textPixels(bool blinkVisible) {
    std::vector<std::uint32_t>& pixels = machine.textPixels[blinkVisible ? 0 : 1];
    if (pixels.empty()) {
        int width = 0;
        int height = 0;
        screenRgb(width, height, blinkVisible);
        pixels.resize(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint8_t* p = machine.rgb.data() + i * 3;
            pixels[i] = 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
        }
    }
    return pixels.data();
}

void textChanged() {
    machine.textPixels[0].clear();
    machine.textPixels[1].clear();
    machine.stale = true;
}

void refresh() {
    if (!machine.graphics && machine.consoleBlinks) {
        const bool shown = blinkVisible(machine.originNs, nowNs());
        if (shown != machine.blinkShown) {
            machine.blinkShown = shown;
            machine.stale = true;
        }
    }
    if (!machine.stale || machine.display.hidden()) return;
    if (machine.graphics) {
        std::uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            const std::uint8_t* entry = machine.palette + i * 3;
            colours[i] = 0xFF000000u | expandComponent(entry[0]) << 16 | expandComponent(entry[1]) << 8 |
                         expandComponent(entry[2]);
        }
        machine.pixels.resize(platform::kFrameBytes);
        for (int i = 0; i < platform::kFrameBytes; ++i) machine.pixels[i] = colours[machine.frame[i]];
        machine.display.show(machine.pixels.data(), platform::kWidth, platform::kHeight);
    } else {
        machine.display.show(textPixels(!machine.consoleBlinks || machine.blinkShown), platform::kConsolePixelWidth,
                             platform::kConsolePixelHeight);
    }
    machine.stale = false;
    if (machine.trace != nullptr) {
        std::fprintf(machine.trace, "%lld\n", static_cast<long long>(nowNs()));
        std::fflush(machine.trace);
    }
    if (!machine.speakerOpened) {
        machine.speakerOpened = true;
        machine.speaker.open();
    }
}

// The run ends as the orderly quit would, without its screens: what must
// not be lost is kept, then the program ends with status 0.
void stopRun() {
    if (machine.stopping) return;
    machine.stopping = true;
    if (machine.quitHook != nullptr) machine.quitHook();
    platform::exitProgram(0);
}

void handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: stopRun(); break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
                if (event.key.repeat == 0) machine.display.toggleFullScreen();
            } else if (key == SDLK_PRINTSCREEN) {
                if (event.key.repeat == 0) saveScreenshot();
            } else {
                queue(keyPressCodes(key, event.key.keysym.mod));
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (int code : textCodes(event.text.text)) machine.keys.push_back(code);
            break;
        case SDL_CONTROLLERBUTTONDOWN: queue(controllerButtonCodes(event.cbutton.button)); break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                if (machine.controllers.count(id) != 0) {
                    SDL_GameControllerClose(controller);
                } else {
                    machine.controllers[id] = controller;
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto found = machine.controllers.find(event.cdevice.which);
            if (found != machine.controllers.end()) {
                SDL_GameControllerClose(found->second);
                machine.controllers.erase(found);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: machine.stale = true; break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: machine.stale = true; break;
        default: break;
    }
}

// Handles every waiting event; true when there was one.
bool pumpEvents() {
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle(event);
        any = true;
    }
    if (stopSignalled()) stopRun();
    return any;
}

// Calls the handler once per interrupt that has fallen due; returns how many.
std::int64_t deliverInterrupts() {
    if (machine.delivering) return 0;
    machine.delivering = true;
    std::int64_t delivered = 0;
    while (machine.schedule.dueBy(nowNs()) > 0) {
        machine.schedule.markDelivered();
        machine.handler();
        ++delivered;
    }
    machine.delivering = false;
    return delivered;
}

// Sleeps in SDL until the deadline (none: until an event), waking earlier
// for the text blink; true when an event came, which is then handled.
bool sleepUntil(std::optional<std::int64_t> deadlineNs, int longestMs) {
    const std::int64_t now = nowNs();
    if (!machine.graphics && machine.consoleBlinks) {
        const std::int64_t blink = nextBlinkNs(machine.originNs, now);
        if (!deadlineNs || blink < *deadlineNs) deadlineNs = blink;
    }
    SDL_Event event;
    int got = 0;
    if (!deadlineNs && longestMs < 0) {
        got = SDL_WaitEvent(&event);
    } else {
        int ms = deadlineNs ? sleepMilliseconds(now, *deadlineNs) : longestMs;
        if (longestMs >= 0 && ms > longestMs) ms = longestMs;
        if (ms <= 0) return false;
        got = SDL_WaitEventTimeout(&event, ms);
    }
    if (got == 0) return false;
    handle(event);
    return true;
}

// Brings the machine up to now: events handled, interrupts delivered, the
// window showing the display as it is. True when anything happened.
bool catchUp() {
    bool happened = pumpEvents();
    if (deliverInterrupts() > 0) happened = true;
    refresh();
    return happened;
}

// Where there is no display SDL falls back to a video driver that draws
// nowhere, and the game would wait for keys no one can give; those drivers
// count only when asked for by name in SDL_VIDEODRIVER.
bool showsOnAScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    if (std::getenv("SDL_VIDEODRIVER") != nullptr) return true;
    const std::string name = driver;
    return name != "offscreen" && name != "dummy" && name != "evdev";
}

}  // namespace

bool startMachine() {
    blockStopSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The game gains nothing from turning the desktop's compositor off.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Dodiruda");
    const bool videoInitialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!videoInitialised || !showsOnAScreen()) {
        if (videoInitialised) {
            std::fprintf(stderr, "dodiruda: no display to open the window on.\n");
        } else {
            std::fprintf(stderr, "dodiruda: no display to open the window on (%s).\n", SDL_GetError());
        }
        std::fprintf(stderr, "dodiruda: start it from a desktop session, where DISPLAY or WAYLAND_DISPLAY is set.\n");
        if (videoInitialised) SDL_Quit();
        return false;
    }
    std::string error;
    if (!machine.display.open(error)) {
        std::fprintf(stderr, "dodiruda: the window could not be opened (%s).\n", error.c_str());
        SDL_Quit();
        return false;
    }
    machine.controllersReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    watchStopSignals();
    SDL_StartTextInput();
    if (const char* trace = std::getenv("DODIRUDA_TRACE")) machine.trace = std::fopen(trace, "w");
    machine.originNs = nowNs();
    machine.schedule.restart(machine.originNs, 0);
    machine.started = true;
    return true;
}

void stopMachine() {
    machine.divisor = 0;
    machine.handler = platform::systemClock;
    machine.schedule.restart(nowNs(), 0);
    if (!machine.started) return;
    machine.started = false;
    machine.speaker.close();
    machine.speakerOpened = false;
    for (const auto& [id, controller] : machine.controllers) SDL_GameControllerClose(controller);
    machine.controllers.clear();
    machine.display.close();
    SDL_Quit();
    if (machine.trace != nullptr) std::fclose(machine.trace);
    machine.trace = nullptr;
}

}  // namespace sdl

namespace platform {

using sdl::machine;

void setGraphicsMode() {
    machine.graphics = true;
    machine.stale = true;
}

void setTextMode() {
    machine.graphics = false;
    machine.console.clear();
    machine.consoleBlinks = false;
    sdl::textChanged();
}

void present(const std::uint8_t* frame) {
    std::memcpy(machine.frame, frame, kFrameBytes);
    machine.stale = true;
    sdl::catchUp();
}

void setPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::uint8_t* entry = machine.palette + (index & 0xFF) * 3;
    entry[0] = red & 63;
    entry[1] = green & 63;
    entry[2] = blue & 63;
    if (machine.graphics) machine.stale = true;
}

void setPalette(const std::uint8_t* components768) {
    for (int i = 0; i < kPaletteBytes; ++i) machine.palette[i] = components768[i] & 63;
    if (machine.graphics) machine.stale = true;
}

void waitRetrace() {
    const std::int64_t retrace = sdl::nextRetraceNs(machine.originNs, sdl::nowNs());
    for (;;) {
        sdl::catchUp();
        if (sdl::nowNs() >= retrace) return;
        const std::int64_t interrupt = machine.schedule.nextDueNs();
        sdl::sleepUntil(interrupt < retrace ? interrupt : retrace, -1);
    }
}

void setTimerDivisor(std::uint16_t divisor) {
    machine.divisor = divisor;
    machine.schedule.restart(sdl::nowNs(), divisor);
}
std::uint16_t timerDivisor() { return machine.divisor; }
InterruptHandler timerHandler() { return machine.handler; }
void setTimerHandler(InterruptHandler handler) { machine.handler = handler != nullptr ? handler : systemClock; }
void systemClock() { ++machine.systemClockTicks; }
std::int64_t systemClockTicks() { return machine.systemClockTicks; }
void acknowledgeInterrupt() {}

void waitForEvent() {
    bool happened = sdl::catchUp();
    while (!happened) {
        happened = sdl::sleepUntil(machine.schedule.nextDueNs(), -1);
        if (sdl::catchUp()) happened = true;
    }
}

bool keyWaiting() {
    sdl::catchUp();
    return !machine.keys.empty();
}

int readKey() {
    for (;;) {
        sdl::catchUp();
        if (!machine.keys.empty()) break;
        sdl::sleepUntil(std::nullopt, machine.controllersReady ? sdl::kHotPlugCheckMs : -1);
    }
    const int code = machine.keys.front();
    machine.keys.pop_front();
    return code;
}

void sound(int hz) { machine.speaker.play(hz); }

void textColor(int colour) { machine.console.setColour(colour); }

void consoleWrite(std::string_view cp437) {
    machine.console.write(cp437);
    machine.consoleBlinks = sdl::anyCellBlinks(machine.console);
    sdl::textChanged();
}

std::int64_t wallClockSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void exitProgram(int status) {
    sdl::stopMachine();
    std::fflush(stdout);
    std::exit(status);
}

void setQuitHook(QuitHook hook) { machine.quitHook = hook; }

}  // namespace platform
