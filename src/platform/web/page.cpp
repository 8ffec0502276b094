// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/web/page.h"

#include <emscripten.h>

#include <cmath>

namespace {

// The bodies are JavaScript, which clang-format would break.
// clang-format off
// Asyncify unwinds the game's stack here and rewinds it when the page calls
// the resume function, so the game's wait is a real sleep of the page.
// A deadline that has passed returns at once, with no sleep; the call that
// takes the stack back after a sleep must go through handleSleep.
EM_JS(void, dodiruda_page_sleep, (double deadlineMs, int forKey), {
    const ms = deadlineMs < 0 ? -1 : Math.ceil(deadlineMs - Module.dodiruda.now());
    if (Asyncify.state === Asyncify.State.Normal && deadlineMs >= 0 && ms <= 0) return;
    return Asyncify.handleSleep(function(resume) { Module.dodiruda.sleep(ms, forKey !== 0, resume); });
});

EM_JS(double, dodiruda_page_now, (), { return Module.dodiruda.now(); });

EM_JS(void, dodiruda_page_share_key_count, (std::int32_t* count), { Module.dodiruda.shareKeyCount(HEAP32, count >> 2); });

EM_JS(int, dodiruda_page_take_key, (char* buffer, int size), {
    const key = Module.dodiruda.takeKey();
    if (key === null) return -1;
    if (lengthBytesUTF8(key) >= size) return 0;
    return stringToUTF8(key, buffer, size);
});

EM_JS(void, dodiruda_page_show, (const void* rgba, int width, int height, int x, int y, int w, int h), {
    Module.dodiruda.show(HEAPU8, rgba, width, height, x, y, w, h);
});

EM_JS(void, dodiruda_page_tone, (int hz), { Module.dodiruda.tone(hz); });

EM_JS(void, dodiruda_page_file_written, (), { Module.dodiruda.fileWritten(); });

EM_JS(void, dodiruda_page_ended, (int status), { Module.dodiruda.ended(status); });

EM_JS(void, dodiruda_page_no_replay, (), { Module.dodiruda.noReplay(); });

EM_JS(int, dodiruda_page_result, (), { return Module.dodiruda.resultState(); });

EM_JS(void, dodiruda_page_key_use, (int use), { Module.dodiruda.keyUse(['menus', 'steering', 'typing'][use]); });
// clang-format on

}  // namespace

namespace web {

std::int64_t nowNs() { return static_cast<std::int64_t>(std::llround(dodiruda_page_now() * 1e6)); }

void sleepUntil(std::optional<std::int64_t> deadlineNs, bool forKey) {
    dodiruda_page_sleep(deadlineNs ? static_cast<double>(*deadlineNs) / 1e6 : -1, forKey);
}

void shareKeyCount(std::int32_t* count) { dodiruda_page_share_key_count(count); }

std::optional<std::string> takeKey() {
    char buffer[32];
    const int length = dodiruda_page_take_key(buffer, sizeof buffer);
    if (length < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

void show(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h) {
    dodiruda_page_show(rgba, width, height, x, y, w, h);
}

void tone(int hz) { dodiruda_page_tone(hz); }

void fileWritten() { dodiruda_page_file_written(); }

void noReplay() { dodiruda_page_no_replay(); }

AskedResult askedResult() { return static_cast<AskedResult>(dodiruda_page_result()); }

void runEnded(int status) { dodiruda_page_ended(status); }

void keyUse(platform::KeyUse use) { dodiruda_page_key_use(static_cast<int>(use)); }

}  // namespace web
