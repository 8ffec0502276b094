// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The page the game runs in, as the machine sees it: a clock, a sleep that
// the next key ends early, the canvas, the speaker, the keys, and the game
// folder kept in the browser. Each call is a thin step into the page's script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace web {

// Monotonic time the page has been seen since it opened, in nanoseconds:
// it stands still while the page is hidden.
std::int64_t nowNs();

// Hands the processor back to the page until the deadline or the next key,
// whichever comes first; without a deadline, until the next key; at once
// when the deadline has passed. forKey: the game waits for a key (which the
// page's tests read).
void sleepUntil(std::optional<std::int64_t> deadlineNs, bool forKey);

// The next key the player pressed, by the page's name for it; nothing when
// none is waiting.
std::optional<std::string> takeKey();
// The page keeps the number of keys it holds for the game in *count, so
// that asking costs no step into the page's script.
void shareKeyCount(std::int32_t* count);

// Draws the rectangle x, y, w, h of the width x height picture of RGBA pixels
// on the canvas; a picture of another size resizes the canvas first.
void show(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h);

// A square wave of hz hertz until the next call; 0 is silence.
void tone(int hz);

// The game has written a file of its folder: the page stores what changed.
void fileWritten();

// What the game reads the keys for now: the page's touch controls follow it.
void keyUse(platform::KeyUse use);

// The table entry the page asked to watch has no replay: the page says so.
void noReplay();

// What the page's address asks to watch of the net list: nothing, a result
// whose replay the page has put at kResultReplay, or one it has none of
// (and says why).
enum class AskedResult { None, Fetched, Missing };
AskedResult askedResult();
constexpr const char* kResultReplay = "/result.rpl";

// The run is over: the page says so and offers to start again.
void runEnded(int status);

}  // namespace web
