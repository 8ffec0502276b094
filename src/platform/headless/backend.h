// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The headless machine: the machine core on a backend whose time is virtual
// and passes only while the game waits, whose keys come from a queue, whose
// pictures stay in memory and whose speaker is a record. What drives it (a
// replay script, a test) decides what happens whenever the game waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/console.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"

namespace headless {

// A virtual tick: one period of the timer at 100 ticks a second.
constexpr std::int64_t kClocksPerTick = platform::kTimerInputHz / 100;
constexpr std::int64_t kDefaultEpoch = 1767225600;

// What the game is waiting for when it hands control to the driver.
using Wait = platform::Wait;

// Called each time the game must wait. The driver lets time pass
// (advanceTick), queues keys, or throws to stop the run. A driver that does
// neither for a key wait is called again; one that never gives a key stops
// the run with OutOfInput after a generous number of calls.
using Driver = std::function<void(Wait)>;

// Thrown by exitProgram: the game ended the run with this status.
struct ProgramEnded {
    int status;
};
// Thrown by the default driver when the game waits for a key none will give.
struct OutOfInput {};

// Back to the machine as it starts: graphics mode off, black palette, empty
// frame, timer at divisor 0 with the system clock, no keys, tick 0.
void reset(std::int64_t epochSeconds = kDefaultEpoch);
// The default driver: time passes for tick and retrace waits; a key wait with
// no key queued throws OutOfInput.
void setDriver(Driver driver);

// The parts the headless machine hands the core, for the backends' own tests.
platform::Backend parts();

// Lets one tick pass: the timer interrupts that fall in it are delivered.
void advanceTick();
std::int64_t tick();

// Keys: a character code, or an extended key as 0 then its scan code.
void queueCharacter(int code);
void queueExtended(int scanCode);
std::size_t queuedKeyCodes();
bool waitingForKey();  // true while the game is blocked in readKey

// The player closes the window now: the quit hook runs and the run ends
// with status 0 (ProgramEnded). Called by a driver, during a wait.
void requestQuit();

bool graphicsMode();
const std::uint8_t* presentedFrame();  // kScreenBytes indices
int framesPresented();
const std::uint8_t* palette();  // the palette registers: kPaletteBytes components, 0-63
const platform::TextConsole& console();

std::vector<std::pair<std::int64_t, int>> speakerLog();  // tick, hz per change
int speakerHz();
// What the game last said it reads the keys for (Menus after a reset).
platform::KeyUse keyUse();

// The screen as a player sees it now (platform::machine::screenPicture).
platform::machine::Picture screenPicture();

}  // namespace headless
