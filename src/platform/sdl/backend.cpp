// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The SDL backend of the machine core: the monotonic clock, a sleep (in
// SDL's event wait while a key is awaited), the window, the speaker and the input. It keeps nothing
// the game can see; the core keeps that and says what to show.
#include "platform/sdl/backend.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/common/console_render.h"
#include "platform/common/stop_signals.h"
#include "platform/machine/machine.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/display.h"
#include "platform/sdl/frame_trace.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/polling.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/speaker.h"

namespace sdl {
namespace {

// How often a wait with no deadline looks for a controller plugged in.
constexpr int kControllerWatchMs = 1000;

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Saved in the game folder, the current directory, named by the time.
void takeScreenshot() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    sdl::saveScreenshot(platform::machine::screenPicture(), local);
}

class Backend final : public platform::Clock, public platform::Video, public platform::Sound, public platform::Input {
public:
    Display display;
    Speaker speaker;
    // Opened once the first frame shows: finding out that a machine has no
    // audio device can take SDL a tenth of a second, which the window need not wait for.
    bool speakerReady = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    bool watchesForControllers = false;
    DirectionRepeat repeat;
    EventPolling polling;
    // The text that an Alt or Ctrl letter's press may bring is not typed.
    bool dropNextText = false;
    std::int64_t originNs = 0;
    // The frame through the palette, kept between shows so that only the
    // changed rectangles are converted again.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(platform::kScreenBytes);
    std::vector<std::uint32_t> textPixels;
    std::vector<std::uint8_t> rgb;
    FrameTrace trace;
    platform::StopSignals stopSignals;

    std::int64_t elapsedNs() const { return steadyNs() - originNs; }

    platform::Clocks now() override { return clocksAt(elapsedNs()); }

    platform::Clocks nextRetrace(platform::Clocks time) override { return sdl::nextRetrace(time); }

    void sleep(platform::Wait wait, std::optional<platform::Clocks> deadline) override {
        polling.slept();
        std::optional<std::int64_t> wakeNs;
        if (deadline) wakeNs = nanosecondsAt(*deadline);
        if (const std::optional<std::int64_t> repeatNs = repeat.nextNs()) {
            if (!wakeNs || *repeatNs < *wakeNs) wakeNs = repeatNs;
        }
        // The event stays queued for pump to handle.
        if (!wakeNs) {
            if (watchesForControllers && controllers.empty()) {
                // SDL notices a controller being plugged in only when it
                // pumps events, and no window event may come meanwhile.
                SDL_WaitEventTimeout(nullptr, kControllerWatchMs);
            } else {
                SDL_WaitEvent(nullptr);
            }
            return;
        }
        const int ms = sleepMilliseconds(elapsedNs(), *wakeNs);
        if (ms <= 0) return;
        if (wait == platform::Wait::Key) {
            SDL_WaitEventTimeout(nullptr, ms);
        } else {
            // The game reads its keys only between the steps and frames it
            // waits for, so input need not wake it: what came meanwhile is
            // pumped at the deadline, in the order it came. A game step thus
            // wakes once, not once more for each key pressed and released.
            SDL_Delay(static_cast<Uint32>(ms));
        }
    }

    std::int64_t wallClockSeconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }

    // An event of no meaning ends SDL's event wait; pump lets it go.
    void wake() override {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
    }

    void showFrame(const std::uint8_t* frame, const std::uint8_t* palette,
                   std::span<const platform::Rect> changed) override {
        std::uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            const std::uint8_t* entry = palette + i * 3;
            using platform::machine::expandComponent;
            colours[i] = 0xFF000000u | expandComponent(entry[0]) << 16 | expandComponent(entry[1]) << 8 |
                         expandComponent(entry[2]);
        }
        for (const platform::Rect& rect : changed) {
            // Read once: a store to the pixels could otherwise change them, as far as the compiler knows.
            const int left = rect.x;
            const int right = rect.x + rect.width;
            for (int y = rect.y; y < rect.y + rect.height; ++y) {
                const std::uint8_t* in = frame + y * platform::kScreenWidth;
                std::uint32_t* out = pixels.data() + y * platform::kScreenWidth;
                for (int x = left; x < right; ++x) out[x] = colours[in[x]];
            }
        }
        display.show(pixels.data(), platform::kScreenWidth, platform::kScreenHeight, changed);
        shown();
    }

    void showText(const platform::TextConsole& console, const platform::ConsoleFont& font, bool blinkVisible) override {
        const int width = platform::kConsolePixelWidth;
        const int height = platform::kConsolePixelHeight;
        rgb.resize(static_cast<std::size_t>(width) * height * 3);
        platform::renderConsole(console, font, blinkVisible, rgb.data());
        textPixels.resize(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < textPixels.size(); ++i) {
            const std::uint8_t* p = rgb.data() + i * 3;
            textPixels[i] = 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
        }
        const platform::Rect whole{0, 0, width, height};
        display.show(textPixels.data(), width, height, {&whole, 1});
        shown();
    }

    bool hidden() override { return display.hidden(); }

    void tone(int hz) override { speaker.play(hz); }

    void pump(platform::InputSink& sink, platform::Pump why) override {
        const std::int64_t nowNs = elapsedNs();
        if (polling.due(nowNs, why == platform::Pump::ForKeys)) {
            polling.polled(nowNs);
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) handle(event, sink);
        }
        if (const int scanCode = repeat.repeatDue(nowNs)) sink.pressKey(extended(scanCode));
    }

private:
    void shown() {
        trace.record(steadyNs());
        if (!speakerReady) {
            speakerReady = true;
            speaker.open();
        }
    }

    void holdDirection(int scanCode, platform::InputSink& sink) {
        repeat.hold(scanCode, elapsedNs());
        sink.pressKey(extended(scanCode));
    }

    void stickMoved(SDL_GameController* controller, platform::InputSink& sink) {
        const int direction = stickDirection(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                                             SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        int& last = stickDirections_[controller];
        if (direction == last) return;
        repeat.release(last);
        last = direction;
        if (direction != 0) holdDirection(direction, sink);
    }

    void handle(const SDL_Event& event, platform::InputSink& sink) {
        switch (event.type) {
            case SDL_QUIT: sink.requestQuit(); break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = event.key.keysym.sym;
                const std::uint16_t modifiers = event.key.keysym.mod;
                dropNextText = dropsItsText(key, modifiers);
                switch (windowKey(key, modifiers)) {
                    case WindowKey::ToggleFullScreen:
                        if (event.key.repeat == 0) display.toggleFullScreen();
                        break;
                    case WindowKey::Screenshot:
                        if (event.key.repeat == 0) takeScreenshot();
                        break;
                    case WindowKey::None: sink.pressKey(keyPressCodes(key, modifiers)); break;
                }
                break;
            }
            case SDL_TEXTINPUT:
                if (dropNextText) {
                    dropNextText = false;
                    break;
                }
                for (int code : textCodes(event.text.text)) sink.pressKey(character(code));
                break;
            case SDL_CONTROLLERBUTTONDOWN: {
                const KeyCodes codes = controllerButtonCodes(event.cbutton.button);
                if (codes.count == 2) {
                    holdDirection(codes.codes[1], sink);
                } else {
                    sink.pressKey(codes);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONUP: {
                const KeyCodes codes = controllerButtonCodes(event.cbutton.button);
                if (codes.count == 2) repeat.release(codes.codes[1]);
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                    const auto found = controllers.find(event.caxis.which);
                    if (found != controllers.end()) stickMoved(found->second, sink);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                    if (controllers.count(id) != 0) {
                        SDL_GameControllerClose(controller);
                    } else {
                        controllers[id] = controller;
                    }
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                const auto found = controllers.find(event.cdevice.which);
                if (found != controllers.end()) {
                    stickDirections_.erase(found->second);
                    SDL_GameControllerClose(found->second);
                    controllers.erase(found);
                    repeat.releaseAll();
                }
                break;
            }
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: sink.repaintAll(); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: repeat.releaseAll(); break;
                    default: break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: sink.repaintAll(); break;
            default: break;
        }
    }

    std::map<SDL_GameController*, int> stickDirections_;
};

Backend backend;
bool started = false;

void closeEverything() {
    if (!started) return;
    started = false;
    backend.speaker.close();
    for (const auto& [id, controller] : backend.controllers) SDL_GameControllerClose(controller);
    backend.controllers.clear();
    backend.display.close();
    SDL_Quit();
    backend.trace.close();
}

void endRun(int status) {
    closeEverything();
    std::fflush(stdout);
    std::exit(status);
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
    platform::StopSignals::block();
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
    if (!backend.display.open(error)) {
        std::fprintf(stderr, "dodiruda: the window could not be opened (%s).\n", error.c_str());
        SDL_Quit();
        return false;
    }
    backend.watchesForControllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    backend.stopSignals.watch([] { backend.wake(); });
    SDL_StartTextInput();
    if (const char* trace = std::getenv("DODIRUDA_TRACE")) backend.trace.open(trace);
    backend.originNs = steadyNs();
    started = true;
    platform::machine::start(parts());
    return true;
}

platform::Backend parts() {
    platform::Backend parts = platform::backendOf(backend, endRun);
    parts.consoleFont = platform::systemConsoleFont();
    parts.stopSignals = &backend.stopSignals;
    return parts;
}

void stopMachine() {
    platform::setTimerDivisor(0);
    platform::setTimerHandler(platform::systemClock);
    closeEverything();
}

}  // namespace sdl
