// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What a backend supplies to the machine core. The core (machine.h) keeps
// everything the game can see: the frame and its last shown copy, the
// palette registers, the timer and its handler, the system clock, the key
// queue, the text console, the speaker's pitch, the directory listing, the
// end of the run and the quit hook. A backend only tells the time, sleeps,
// shows pictures, plays a tone and brings in input, and hands the core its
// console font and, where it takes them, its stop signals (Backend); it
// keeps no game-visible state of its own. One small interface per concern,
// each used by the core alone. docs/machine.md's "Add a backend" walks through them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/common/console.h"
#include "platform/common/console_render.h"
#include "platform/common/stop_signals.h"
#include "platform/keycodes.h"
#include "platform/platform.h"

namespace platform {

// What the game waits for when the core sleeps: timer interrupts (a tick
// wait), the vertical retrace, or a key.
enum class Wait { Tick, Retrace, Key };

// Time is counted in the timer chip's input clocks, kTimerInputHz a second,
// from the moment the backend started.
using Clocks = std::int64_t;

class Clock {
public:
    virtual ~Clock() = default;
    // The time now; never decreases.
    virtual Clocks now() = 0;
    // When the first vertical retrace after `time` starts (kRetraceHz a second).
    virtual Clocks nextRetrace(Clocks time) = 0;
    // Sleeps, handing the processor back, until `deadline` (none: no
    // deadline) or until input may have arrived, whichever comes first; it
    // may also return early for reasons of its own. `wait` says what the
    // game waits for. The core pumps input and delivers the interrupts that
    // fell due after each return, and sleeps again if what it waits for has
    // not come.
    virtual void sleep(Wait wait, std::optional<Clocks> deadline) = 0;
    // The wall clock, in seconds since 1970 (what seeds the food placement).
    virtual std::int64_t wallClockSeconds() = 0;
    // May be called from any thread (the stop signals' watcher): the sleep
    // under way returns soon, or the next one does if none is under way.
    virtual void wake() = 0;
};

// A rectangle of pixels: of the 320 x 200 frame, or of the window it is shown in.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

class Video {
public:
    virtual ~Video() = default;
    // Graphics mode: shows the frame (kScreenBytes palette indices) through
    // the palette (kPaletteBytes 6-bit components, shown as (c << 2) | (c >> 4)).
    // Only the pixels inside `changed` differ from the frame shown last
    // (an empty list: the game presented the same frame again). With a
    // changed palette, after a mode change, a repaintAll or on the first
    // show, `changed` is the whole frame. The pointers are valid only
    // during the call.
    virtual void showFrame(const std::uint8_t* frame, const std::uint8_t* palette, std::span<const Rect> changed) = 0;
    // Text mode: shows the 80 x 25 console in the backend's console font
    // (renderConsole draws it), its blinking characters shown or hidden as
    // `blinkVisible` says. Called after each change and each turn of the blink.
    virtual void showText(const TextConsole& console, const ConsoleFont& font, bool blinkVisible) = 0;
    // The window shows nothing (minimized, hidden): the core then skips
    // showing and shows everything again once this turns false.
    virtual bool hidden() = 0;
};

class Sound {
public:
    virtual ~Sound() = default;
    // A square wave of hz hertz until the next call; 0 is silence, which
    // should cost nothing (no audio thread waking).
    virtual void tone(int hz) = 0;
};

// What input brings into the machine core. Implemented by the core.
class InputSink {
public:
    virtual ~InputSink() = default;
    // Queues the codes of one key press.
    virtual void pressKey(key::KeyCodes codes) = 0;
    // The player closes the window or a signal asks the program to stop: the
    // quit hook runs and the run ends with status 0. Returns only when a
    // stop is already under way (a quit hook that waits and sees another
    // request).
    virtual void requestQuit() = 0;
    // What the backend showed was lost (a reset renderer, a new window):
    // the next show covers the whole frame.
    virtual void repaintAll() = 0;
};

// Why the core pumps input: the game is about to look at its keys, or the
// machine only catches up, having shown a frame or begun or ended a wait.
enum class Pump { ForKeys, CatchingUp };

class Input {
public:
    virtual ~Input() = default;
    // Handles the input events that have arrived, without waiting: key
    // presses and typed text become key codes, a request to stop (the window
    // closed, the page closing) becomes requestQuit, lost pictures become
    // repaintAll. For ForKeys every event that has arrived is handled. For
    // CatchingUp a backend to which fetching events costs much may leave them
    // for up to a quarter of a second: the game sees no key before it asks
    // for keys anyway.
    virtual void pump(InputSink& sink, Pump why) = 0;
};

// A backend's parts, handed to the core when the backend starts.
struct Backend {
    Clock* clock = nullptr;
    Video* video = nullptr;
    Sound* sound = nullptr;
    Input* input = nullptr;
    // Ends the run with the exit status, after the core has put the timer
    // back. It must not return: a real backend closes its window and exits
    // the process, the headless one throws to its driver.
    void (*end)(int status) = nullptr;
    // Called after the game has written a file of its folder, for a backend
    // that keeps the folder somewhere else and writes it back from there;
    // none where the folder is the computer's own.
    void (*fileWritten)() = nullptr;
    // Called when the game begins to read its keys for another use; none
    // where the controls are the same for every use.
    void (*keyUse)(KeyUse use) = nullptr;
    // The text console's font as a PSF1 file's bytes (systemConsoleFont on a
    // computer); none: characters show as bars. The core reads it once.
    std::vector<std::uint8_t> consoleFont = {};
    // The stop signals the backend watches, waking its clock on each; the
    // core ends the run on one as a quit request does. None: the backend
    // takes no signals (the page has none, a replay is simply stopped).
    const StopSignals* stopSignals = nullptr;
    // A backend that may be ended without a word (a page that is reloaded
    // or closed) keeps a switched setting at once: the quit hook runs then,
    // and the game goes on.
    bool keepsSettingsAtOnce = false;
};

// The parts of a backend whose one object is its clock, video, sound and
// input; the rest is filled in after.
template <typename Parts>
Backend backendOf(Parts& parts, void (*end)(int status)) {
    return {.clock = &parts, .video = &parts, .sound = &parts, .input = &parts, .end = end};
}

}  // namespace platform
