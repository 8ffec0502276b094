// What a key press, a controller button or typed text gives the game: the
// codes the DOS console gave, a character in code page 437 or an extended
// key as 0 and its scan code. Characters come from text input, so the
// keyboard layout and dead keys work; the keys that type no character come
// from key presses.
#pragma once

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/common/console.h"

namespace sdl {

struct KeyCodes {
    int count = 0;
    int codes[2] = {};
    friend constexpr bool operator==(const KeyCodes&, const KeyCodes&) = default;
};

constexpr KeyCodes character(int code) { return {1, {code, 0}}; }
constexpr KeyCodes extended(int scanCode) { return {2, {0, scanCode}}; }

// Enter, Esc, Backspace and Tab type no text, so their codes come from here
// and never twice. The keypad's arrows count only while Num Lock is off;
// with it on, the keypad types digits as text.
constexpr KeyCodes keyPressCodes(SDL_Keycode key, std::uint16_t modifiers) {
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    switch (key) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return character(13);
        case SDLK_ESCAPE: return character(27);
        case SDLK_BACKSPACE: return character(8);
        case SDLK_TAB: return character(9);
        case SDLK_UP: return extended(72);
        case SDLK_DOWN: return extended(80);
        case SDLK_LEFT: return extended(75);
        case SDLK_RIGHT: return extended(77);
        case SDLK_PAGEUP: return extended(73);
        case SDLK_PAGEDOWN: return extended(81);
        case SDLK_F1: return extended(59);
        case SDLK_F12: return extended(134);
        case SDLK_KP_8: return numLock ? KeyCodes{} : extended(72);
        case SDLK_KP_2: return numLock ? KeyCodes{} : extended(80);
        case SDLK_KP_4: return numLock ? KeyCodes{} : extended(75);
        case SDLK_KP_6: return numLock ? KeyCodes{} : extended(77);
        case SDLK_KP_9: return numLock ? KeyCodes{} : extended(73);
        case SDLK_KP_3: return numLock ? KeyCodes{} : extended(81);
        default: return {};
    }
}

constexpr KeyCodes controllerButtonCodes(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return extended(72);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return extended(80);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return extended(75);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return extended(77);
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: return character(13);
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: return character(27);
        default: return {};
    }
}

// The code page 437 codes of typed UTF-8 text. Characters the code page
// lacks, control characters (whose keys the key presses give) and broken
// sequences are dropped.
inline std::vector<int> textCodes(std::string_view utf8) {
    std::vector<int> codes;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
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
