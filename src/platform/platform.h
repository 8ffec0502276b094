// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The machine the game runs on, in the game's own terms: a 320 x 200 display
// of palette indices, the palette registers, the interval timer and its
// interrupt, the keyboard, the speaker, the directory, the text console and
// the wall clock. The machine core (machine/) implements it once on top of a
// backend: sdl/ for players, headless/ for tests and replays. Nothing else in
// the game knows which one runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenBytes = kScreenWidth * kScreenHeight;
constexpr int kPaletteBytes = 768;

// The timer chip's input clock and the rate of the display's vertical retrace.
constexpr std::int64_t kTimerInputHz = 1193181;
constexpr int kRetraceHz = 70;

// Display. Graphics mode shows presented frames through the palette; text
// mode shows the 80 x 25 console (and clears it when entered).
void setGraphicsMode();
void setTextMode();
// Shows a 320 x 200 frame of palette indices; the machine keeps a copy.
void present(const std::uint8_t* frame);
// Palette registers, 6-bit components (0-63). A change shows at once, also on
// the frame that is already on screen.
void setPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void setPalette(const std::uint8_t* components768);
// Returns at the start of the next vertical retrace.
void waitRetrace();

// Interval timer. The interrupt is raised once per `divisor` input clocks
// (0 means 65536). One handler is installed at a time; the handler the machine
// starts with is the system clock, 18.2 interrupts a second at divisor 0.
using InterruptHandler = void (*)();
void setTimerDivisor(std::uint16_t divisor);
std::uint16_t timerDivisor();
InterruptHandler timerHandler();
void setTimerHandler(InterruptHandler handler);
// The handler the machine starts with: counts the system clock and
// acknowledges the interrupt.
void systemClock();
std::int64_t systemClockTicks();
// End of interrupt, written by a handler that does not chain to the system clock.
void acknowledgeInterrupt();

// Sleeps until `count` more timer interrupts have been delivered to the
// handler, each in its turn; keys that arrive meanwhile are queued. Returns
// at once when count is 0 or less.
void waitInterrupts(int count);

// Keyboard. Characters arrive in code page 437; an extended key arrives as
// 0 followed by its scan code. The codes are those of keycodes.h.
bool keyWaiting();
int readKey();  // blocking: sleeps until a key comes

// What the game reads the keys for now: a screen's keys, a game's arrows, or
// typed text (the name box). A backend whose player may have no keyboard
// (the page on a phone) offers its controls to suit; the others ignore it.
enum class KeyUse { Menus, Steering, Typing };
void useKeysFor(KeyUse use);

// Speaker: a tone of hz hertz until the next call; 0 is silence.
void sound(int hz);

// The plain files of the current directory whose names match *.pcx, letter
// case ignored, sorted by name with letter case ignored.
std::vector<std::string> pcxFiles();

// Text console, 80 x 25. The colour's bits 0-3 are the foreground and bit 7
// blinking; the background is kept. Text is code page 437; "\r\n" starts a
// new line.
void textColor(int colour);
void consoleWrite(std::string_view cp437);

// Called after the game has written a file of its folder, so a backend that
// keeps the folder somewhere else (the browser's storage) writes it back.
void fileWritten();

// Called after the player has switched a setting. The window keeps the
// settings when it closes; a backend that is not sure to see its end (the
// browser, whose tab can be reloaded or closed at any moment) keeps them at
// once, as the quit hook keeps them.
void settingsChanged();

// Wall clock, in seconds.
std::int64_t wallClockSeconds();

// Runs work on the machine as it would run with time that passes at once in
// every wait: no player (keyWaiting is false, readKey gives Esc), nothing
// shown, no tone, the timer at divisor 0 with the system clock, the wall
// clock standing at the second it starts in. What the machine held before
// (the display, the timer and its handler, the keys, the speaker) is put
// back after, so the screen under way goes on as if nothing had run. For
// playing a game by its rules alone; a second call inside simply runs work.
void runInVirtualTime(const std::function<void()>& work);

// Ends the run with the exit status; the timer is put back to its normal rate
// and handler first.
[[noreturn]] void exitProgram(int status);

// Called when the player closes the window or a signal asks the program to
// stop: it keeps what must not be lost. The run then ends with status 0. The
// hook carries what it keeps; whoever sets one for a while puts the one it
// replaced back.
using QuitHook = std::function<void()>;
void setQuitHook(QuitHook hook);
const QuitHook& quitHook();

// Where the run may be ended without a word (a hidden page the browser may
// discard): writes what quitting now would keep into the current folder,
// which the backend has pointed elsewhere, and leaves the run as it was.
// Set for a while, as the quit hook is, by whoever owns what is written.
void setProvisionalHook(QuitHook hook);
const QuitHook& provisionalHook();

// Where the folder is a copy of a store that other runs of the game write
// too (the page's tabs, each with the folder in its memory): what the game
// does when the store's newer score file has been put into the folder under
// its own last write (writes it again, entering what this run entered and
// the store lacks), and once the store holds what it wrote. Set, as the
// quit hook, by whoever owns what is written; a backend whose folder is the
// computer's own never calls them.
struct StoreHooks {
    std::function<void()> writeAgain;
    std::function<void()> stored;
};
void setStoreHooks(StoreHooks hooks);
// Whether the folder is such a copy: the backend stores what the game writes.
bool folderIsAStoreCopy();
// The program's way to them; false when none is set.
bool writeAgainToStore();
void storeHoldsWrites();

}  // namespace platform
