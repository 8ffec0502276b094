// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What a key press, a controller or typed text gives the game: the codes of
// the machine's key table (platform/keycodes.h), as the DOS console gave
// them. Characters come from text input, so the keyboard layout and dead
// keys work; the keys that type no character come from key presses.
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/common/console.h"
#include "platform/keycodes.h"

namespace sdl {

using platform::key::character;
using platform::key::extended;
using platform::key::KeyCodes;

// Keys the window keeps for itself; the game never sees them.
enum class WindowKey { None, ToggleFullScreen, Screenshot };

constexpr WindowKey windowKey(SDL_Keycode key, std::uint16_t modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) return WindowKey::ToggleFullScreen;
    if (key == SDLK_PRINTSCREEN) return WindowKey::Screenshot;
    return WindowKey::None;
}

// Enter, Esc, Backspace and Tab type no text, so their codes come from here
// and never twice. Ctrl with a letter gives its control code and Alt (the
// left one: the right one types characters on many layouts) with a letter
// its extended code, and the text such a press may also bring is dropped.
// The keypad's keys give their extended codes only while Num Lock is off;
// with it on, the keypad types digits as text.
constexpr KeyCodes keyPressCodes(SDL_Keycode key, std::uint16_t modifiers) {
    namespace k = platform::key;
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool leftAlt = (modifiers & KMOD_LALT) != 0;
    if (key >= SDLK_a && key <= SDLK_z) {
        const char letter = static_cast<char>(key);
        if (ctrl && !alt) return character(k::ctrlLetter(letter));
        if (leftAlt && !ctrl) return extended(k::altLetterScanCode(letter));
        return {};
    }
    const auto keypad = [numLock](int scanCode) { return numLock ? KeyCodes{} : extended(scanCode); };
    switch (key) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return character(k::kEnter);
        case SDLK_ESCAPE: return character(k::kEsc);
        case SDLK_BACKSPACE: return character(k::kBackspace);
        case SDLK_TAB: return character(k::kTab);
        case SDLK_UP: return extended(k::kUp);
        case SDLK_DOWN: return extended(k::kDown);
        case SDLK_LEFT: return extended(k::kLeft);
        case SDLK_RIGHT: return extended(k::kRight);
        case SDLK_PAGEUP: return extended(k::kPageUp);
        case SDLK_PAGEDOWN: return extended(k::kPageDown);
        case SDLK_HOME: return extended(k::kHome);
        case SDLK_END: return extended(k::kEnd);
        case SDLK_INSERT: return extended(k::kInsert);
        case SDLK_DELETE: return extended(k::kDelete);
        case SDLK_F1: return extended(k::kF1);
        case SDLK_F2: return extended(k::kF2);
        case SDLK_F3: return extended(k::kF3);
        case SDLK_F4: return extended(k::kF4);
        case SDLK_F5: return extended(k::kF5);
        case SDLK_F6: return extended(k::kF6);
        case SDLK_F7: return extended(k::kF7);
        case SDLK_F8: return extended(k::kF8);
        case SDLK_F9: return extended(k::kF9);
        case SDLK_F10: return extended(k::kF10);
        case SDLK_F12: return extended(k::kF12);
        case SDLK_KP_7: return keypad(k::kHome);
        case SDLK_KP_8: return keypad(k::kUp);
        case SDLK_KP_9: return keypad(k::kPageUp);
        case SDLK_KP_4: return keypad(k::kLeft);
        case SDLK_KP_6: return keypad(k::kRight);
        case SDLK_KP_1: return keypad(k::kEnd);
        case SDLK_KP_2: return keypad(k::kDown);
        case SDLK_KP_3: return keypad(k::kPageDown);
        case SDLK_KP_0: return keypad(k::kInsert);
        case SDLK_KP_PERIOD: return keypad(k::kDelete);
        default: return {};
    }
}

// A key press whose text, if SDL sends any, is not typed as well.
constexpr bool dropsItsText(SDL_Keycode key, std::uint16_t modifiers) {
    return key >= SDLK_a && key <= SDLK_z && keyPressCodes(key, modifiers).count != 0;
}

constexpr KeyCodes controllerButtonCodes(int button) {
    namespace k = platform::key;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return extended(k::kUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return extended(k::kDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return extended(k::kLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return extended(k::kRight);
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: return character(k::kEnter);
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: return character(k::kEsc);
        default: return {};
    }
}

// The direction the left stick points, as an arrow's scan code: the axis
// pushed further, once it is pushed past half way; 0 near the centre.
constexpr int stickDirection(int x, int y) {
    constexpr int kPushed = 16384;
    const int across = x < 0 ? -x : x;
    const int along = y < 0 ? -y : y;
    if (across < kPushed && along < kPushed) return 0;
    if (across >= along) return x < 0 ? platform::key::kLeft : platform::key::kRight;
    return y < 0 ? platform::key::kUp : platform::key::kDown;
}

// A held controller direction repeats as a held arrow key does on a PC:
// once at the press, again after a delay, then at a steady rate.
class DirectionRepeat {
public:
    static constexpr std::int64_t kDelayNs = 500000000;
    static constexpr std::int64_t kIntervalNs = 1000000000 / 30;

    // The direction (an arrow's scan code) is held from nowNs on, in place
    // of any other; its first key is given now.
    void hold(int scanCode, std::int64_t nowNs) {
        held_ = scanCode;
        nextNs_ = nowNs + kDelayNs;
    }
    // Lets the direction go, if it is the one held.
    void release(int scanCode) {
        if (scanCode == held_) held_ = 0;
    }
    void releaseAll() { held_ = 0; }
    int held() const { return held_; }

    // The held direction's scan code when a repeat has fallen due by nowNs,
    // else 0. One repeat at most per call: a late wake-up does not send a burst.
    int repeatDue(std::int64_t nowNs) {
        if (held_ == 0 || nowNs < nextNs_) return 0;
        nextNs_ += kIntervalNs;
        if (nextNs_ <= nowNs) nextNs_ = nowNs + kIntervalNs;
        return held_;
    }
    // When the next repeat falls due, while a direction is held.
    std::optional<std::int64_t> nextNs() const {
        if (held_ == 0) return std::nullopt;
        return nextNs_;
    }

private:
    int held_ = 0;
    std::int64_t nextNs_ = 0;
};

// The code page 437 codes of typed UTF-8 text. Characters the code page
// lacks, control characters (whose keys the key presses give) and broken
// sequences are dropped.
inline std::vector<int> textCodes(std::string_view utf8) {
    std::vector<int> codes;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + length > utf8.size()) {
            ++i;
            continue;
        }
        char32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
        bool whole = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) whole = false;
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        if (!whole) {
            ++i;
            continue;
        }
        i += length;
        if (codepoint < 0x20 || codepoint == 0x7F) continue;
        const std::uint8_t code = platform::unicodeToCp437(codepoint);
        if (code != 0) codes.push_back(code);
    }
    return codes;
}

}  // namespace sdl
