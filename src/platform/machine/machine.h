// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The machine core: the PC the game runs on, written once. It implements
// every call of platform.h on top of a backend (backend.h) and keeps all
// that the game can see. A backend starts it, and the headless machine reads
// back what it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/console.h"
#include "platform/machine/backend.h"

namespace platform::machine {

// Starts the machine on a backend, as a PC starts: text mode, a black
// palette and an empty frame, the timer at divisor 0 with the system clock,
// no keys, the speaker silent, no quit hook. The backend's parts must live
// until the run ends; a second start begins afresh.
void start(const Backend& backend);

// Delivers every timer interrupt that has fallen due by the backend's clock,
// each one to the installed handler, in order. The waits call it; a backend
// whose time moves on its own (the headless machine's virtual time) calls it
// as time passes. A handler's own waits do not deliver again.
void deliverInterrupts();

// Where backends bring in key presses and requests to stop.
InputSink& input();

// What the machine shows now.
bool graphicsMode();
const std::uint8_t* presentedFrame();  // kScreenBytes palette indices
int framesPresented();
const std::uint8_t* palette();  // kPaletteBytes components, 0-63
const TextConsole& console();
int speakerHz();
// The screen as a player sees it now: the last presented frame through the
// palette (320 x 200) in graphics mode, the text screen with its blinking
// characters shown (640 x 400) in text mode; red, green, blue per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};
Picture screenPicture();

// A 6-bit palette component as the VGA's digital-to-analogue converter put
// it out: 63 is full brightness.
constexpr std::uint8_t expandComponent(std::uint8_t component) {
    const auto c = static_cast<std::uint8_t>(component & 63);
    return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}

// The key codes queued and not read yet; true while the game blocks in readKey.
std::size_t queuedKeyCodes();
bool waitingForKey();

}  // namespace platform::machine
