// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using sdl::character;
using sdl::extended;
using sdl::KeyCodes;

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    std::uint16_t modifiers;
    // What the press itself must give. Empty means no code from the press, either because the
    // character arrives as text or because the key is not the game's.
    KeyCodes codes;
};

class KeyPress : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyPress, GivesTheConsoleCodes) {
    const KeyCase c = GetParam();
    EXPECT_EQ(sdl::keyPressCodes(c.key, c.modifiers), c.codes);
}

// Num Lock switches the keypad between moving and typing: SDLK_KP_8 gives 72 without it and
// nothing with it, while keypad Enter gives 13 even with it on. Shift leaves an arrow's code as it
// is. Either Ctrl key makes a control code, but only the left Alt makes an Alt code: the right one
// gives nothing even together with Ctrl, or a character typed with it would come with an extra
// key.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPress,
    ::testing::Values(
        KeyCase{"Enter", SDLK_RETURN, KMOD_NONE, character(13)},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_NUM, character(13)},
        KeyCase{"Esc", SDLK_ESCAPE, KMOD_NONE, character(27)},
        KeyCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, character(8)},
        KeyCase{"Tab", SDLK_TAB, KMOD_NONE, character(9)}, KeyCase{"Up", SDLK_UP, KMOD_NONE, extended(72)},
        KeyCase{"Down", SDLK_DOWN, KMOD_NONE, extended(80)}, KeyCase{"Left", SDLK_LEFT, KMOD_NONE, extended(75)},
        KeyCase{"Right", SDLK_RIGHT, KMOD_NONE, extended(77)}, KeyCase{"ShiftedUp", SDLK_UP, KMOD_LSHIFT, extended(72)},
        KeyCase{"PageUp", SDLK_PAGEUP, KMOD_NONE, extended(73)},
        KeyCase{"PageDown", SDLK_PAGEDOWN, KMOD_NONE, extended(81)}, KeyCase{"F1", SDLK_F1, KMOD_NONE, extended(59)},
        KeyCase{"F12", SDLK_F12, KMOD_NONE, extended(134)}, KeyCase{"KeypadUp", SDLK_KP_8, KMOD_NONE, extended(72)},
        KeyCase{"KeypadDown", SDLK_KP_2, KMOD_NONE, extended(80)},
        KeyCase{"KeypadLeft", SDLK_KP_4, KMOD_NONE, extended(75)},
        KeyCase{"KeypadRight", SDLK_KP_6, KMOD_NONE, extended(77)},
        KeyCase{"KeypadPageUp", SDLK_KP_9, KMOD_NONE, extended(73)},
        KeyCase{"KeypadPageDown", SDLK_KP_3, KMOD_NONE, extended(81)},
        // With Num Lock on the keypad types digits, which come as text.
        KeyCase{"KeypadDigit", SDLK_KP_8, KMOD_NUM, KeyCodes{}},
        // Characters come as text, never from the key press as well.
        KeyCase{"Letter", SDLK_a, KMOD_NONE, KeyCodes{}}, KeyCase{"Space", SDLK_SPACE, KMOD_NONE, KeyCodes{}},
        KeyCase{"Shift", SDLK_LSHIFT, KMOD_NONE, KeyCodes{}},
        // Every other key of a PC keyboard gives its DOS code.
        KeyCase{"F2", SDLK_F2, KMOD_NONE, extended(60)}, KeyCase{"F5", SDLK_F5, KMOD_NONE, extended(63)},
        KeyCase{"F10", SDLK_F10, KMOD_NONE, extended(68)}, KeyCase{"Home", SDLK_HOME, KMOD_NONE, extended(71)},
        KeyCase{"End", SDLK_END, KMOD_NONE, extended(79)}, KeyCase{"Insert", SDLK_INSERT, KMOD_NONE, extended(82)},
        KeyCase{"Delete", SDLK_DELETE, KMOD_NONE, extended(83)},
        KeyCase{"KeypadHome", SDLK_KP_7, KMOD_NONE, extended(71)},
        KeyCase{"KeypadEnd", SDLK_KP_1, KMOD_NONE, extended(79)},
        KeyCase{"KeypadInsert", SDLK_KP_0, KMOD_NONE, extended(82)},
        KeyCase{"KeypadDelete", SDLK_KP_PERIOD, KMOD_NONE, extended(83)},
        KeyCase{"KeypadPoint", SDLK_KP_PERIOD, KMOD_NUM, KeyCodes{}},
        KeyCase{"CtrlA", SDLK_a, KMOD_LCTRL, character(1)}, KeyCase{"CtrlZ", SDLK_z, KMOD_RCTRL, character(26)},
        KeyCase{"AltQ", SDLK_q, KMOD_LALT, extended(16)}, KeyCase{"AltM", SDLK_m, KMOD_LALT, extended(50)},
        // The right Alt types characters on many layouts, with Ctrl on some.
        KeyCase{"AltGrE", SDLK_e, KMOD_RALT, KeyCodes{}},
        KeyCase{"CtrlAltGrE", SDLK_e, KMOD_LCTRL | KMOD_RALT, KeyCodes{}},
        // F11 belongs to the window.
        KeyCase{"F11", SDLK_F11, KMOD_NONE, KeyCodes{}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Enter is the window's only together with an Alt key, left or right, and on the keypad too; alone
// it stays None and goes on to be a key. F12 is None as well, because it has a console code of its
// own, 134.
TEST(WindowKeys, FullScreenAndScreenshotNeverReachTheGame) {
    const struct {
        SDL_Keycode key;
        std::uint16_t modifiers;
        sdl::WindowKey action;
    } cases[] = {
        {SDLK_F11, KMOD_NONE, sdl::WindowKey::ToggleFullScreen},
        {SDLK_RETURN, KMOD_LALT, sdl::WindowKey::ToggleFullScreen},
        {SDLK_KP_ENTER, KMOD_RALT, sdl::WindowKey::ToggleFullScreen},
        {SDLK_PRINTSCREEN, KMOD_NONE, sdl::WindowKey::Screenshot},
        {SDLK_RETURN, KMOD_NONE, sdl::WindowKey::None},
        {SDLK_F12, KMOD_NONE, sdl::WindowKey::None},
    };
    for (const auto& c : cases) EXPECT_EQ(sdl::windowKey(c.key, c.modifiers), c.action) << c.key;
}

// With Ctrl or the left Alt a letter's press already gives a code, so its text would count as a
// second key. The right Alt gives no code from the press, so its text has to stay. So does that of
// a digit with the left Alt, since the rule is for letters.
TEST(KeyPress, AnAltOrCtrlLettersTextIsNotTypedToo) {
    EXPECT_TRUE(sdl::dropsItsText(SDLK_a, KMOD_LALT));
    EXPECT_TRUE(sdl::dropsItsText(SDLK_a, KMOD_LCTRL));
    EXPECT_FALSE(sdl::dropsItsText(SDLK_a, KMOD_NONE));
    EXPECT_FALSE(sdl::dropsItsText(SDLK_a, KMOD_LSHIFT));
    EXPECT_FALSE(sdl::dropsItsText(SDLK_e, KMOD_RALT));
    EXPECT_FALSE(sdl::dropsItsText(SDLK_1, KMOD_LALT));
}

TEST(ControllerStick, PointsWhereItIsPushedFurthestPastHalfWay) {
    const struct {
        int x;
        int y;
        // The scan code of the matching arrow key, or 0 for no direction.
        int direction;
    } cases[] = {
        {0, 0, 0},      {16000, 0, 0},   {-16000, 16000, 0},  {16384, 0, 77},      {-32768, 0, 75},
        {0, 32767, 80}, {0, -20000, 72}, {30000, -20000, 77}, {20000, -30000, 72},
    };
    // Half way is 16384, which already counts, while 16000 on either axis does not. Positive y is
    // down. When both axes are past half way the larger push wins: (30000, -20000) is Right and
    // (20000, -30000) is Up. The value -32768 is tried because its magnitude does not fit in 16
    // signed bits.
    for (const auto& c : cases) EXPECT_EQ(sdl::stickDirection(c.x, c.y), c.direction) << c.x << ", " << c.y;
}

TEST(DirectionRepeat, AHeldDirectionRepeatsLikeAHeldArrowKey) {
    constexpr std::int64_t kDelay = sdl::DirectionRepeat::kDelayNs;
    constexpr std::int64_t kInterval = sdl::DirectionRepeat::kIntervalNs;
    sdl::DirectionRepeat repeat;
    // No value means there is no repeat to wake up for.
    EXPECT_EQ(repeat.nextNs(), std::nullopt);
    // Times are passed in as nanoseconds, so the test needs no real clock and can step to the very
    // nanosecond before a repeat is due.
    repeat.hold(72, 1000);
    EXPECT_EQ(repeat.nextNs(), 1000 + kDelay);
    EXPECT_EQ(repeat.repeatDue(1000 + kDelay - 1), 0) << "not before the delay";
    EXPECT_EQ(repeat.repeatDue(1000 + kDelay), 72);
    EXPECT_EQ(repeat.repeatDue(1000 + kDelay + kInterval - 1), 0);
    EXPECT_EQ(repeat.repeatDue(1000 + kDelay + kInterval), 72);
    // A late wake-up gives one repeat, not a burst, and the rate goes on from then.
    const std::int64_t late = 1000 + kDelay + 10 * kInterval;
    // By now the repeats for intervals 2 to 10 are all due, yet one call gives a single 72 and the
    // next gives 0. The next time counts from `late`, not from the missed schedule.
    EXPECT_EQ(repeat.repeatDue(late), 72);
    EXPECT_EQ(repeat.repeatDue(late), 0);
    EXPECT_EQ(repeat.nextNs(), late + kInterval);
    // Another direction takes over and waits the delay again; letting go of
    // the one no longer held changes nothing.
    repeat.hold(75, late);
    // A release must name the direction held. If letting go of 72 cleared 75, rolling from one
    // direction to the next would stop the repeat.
    repeat.release(72);
    EXPECT_EQ(repeat.repeatDue(late + kDelay), 75);
    repeat.release(75);
    EXPECT_EQ(repeat.repeatDue(late + 2 * kDelay), 0);
    EXPECT_EQ(repeat.nextNs(), std::nullopt);
}

// A and Start both mean Enter, B and Back both mean Esc. The arrows give the same codes as the
// keyboard's, and a button without a role gives an empty result, not an error.
TEST(ControllerButtons, GiveArrowsEnterAndEsc) {
    const struct {
        int button;
        KeyCodes codes;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, extended(72)},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, extended(80)},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, extended(75)}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, extended(77)},
        {SDL_CONTROLLER_BUTTON_A, character(13)},        {SDL_CONTROLLER_BUTTON_START, character(13)},
        {SDL_CONTROLLER_BUTTON_B, character(27)},        {SDL_CONTROLLER_BUTTON_BACK, character(27)},
        {SDL_CONTROLLER_BUTTON_X, KeyCodes{}},           {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCodes{}},
    };
    for (const auto& c : cases) EXPECT_EQ(sdl::controllerButtonCodes(c.button), c.codes) << "button " << c.button;
}

TEST(TextCodes, AreCodePage437WithWhatItLacksDropped) {
    const struct {
        const char* utf8;
        // One number for each character kept, so it can be shorter than the bytes suggest, or
        // empty.
        std::vector<int> codes;
    } cases[] = {
        {"a", {97}},
        {"Ab 9", {65, 98, 32, 57}},
        {"\xC3\xA4\xC3\xB6\xC3\xA5", {132, 148, 134}},  // ä ö å
        {"\xC3\x84\xC3\x96\xC3\x85", {142, 153, 143}},  // Ä Ö Å
        {"\xE2\x96\x91", {176}},                        // a shade block, three bytes
        {"\xE2\x82\xAC", {}},                           // the euro sign has no code
        {"\xF0\x9F\x90\x9B", {}},                       // nor has a four-byte emoji
        {"\r\t\x1B\x7F", {}},                           // control characters come from key presses
        {"\xC3", {}},                                   // cut short
        {"\xC3(", {40}},                                // broken: the next byte still counts
        {"\xA4x", {120}},                               // a stray continuation byte
    };
    // Bad or unknown input costs only the bytes concerned, never the rest of the text: after a
    // lone C3 the "(" still gives 40, and after a stray A4 the "x" still gives 120. This differs
    // from `type` in a replay script, which refuses the line.
    for (const auto& c : cases) EXPECT_EQ(sdl::textCodes(c.utf8), c.codes) << c.utf8;
}

}  // namespace
