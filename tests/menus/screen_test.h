// A screen under test on a plain phone: background 5, the worm in 7, panels
// in 10, text in 20, passive text in 30, the cursor in 40, and a font whose
// glyphs are solid so that every text shows as blocks. The frames the screen
// presents are seen at its waits; the keys the player presses are handed
// over one at each key wait, as a player types after looking.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "display/screen.h"
#include "game/worm.h"
#include "platform/headless/headless.h"
#include "support/game_test.h"

namespace menus_test {

constexpr int kBackground = 5;
constexpr int kWorm = 7;
constexpr int kPanel = 10;
constexpr int kText = 20;
constexpr int kPassive = 30;
constexpr int kCursor = 40;

using Key = std::function<void()>;
inline void character(int code) { headless::queueCharacter(code); }

struct Shown {
    int number;  // frames presented so far, this one included
    std::int64_t tick;
    bool atKeyWait;  // the screen waits for the player with this frame on show
    std::vector<std::uint8_t> frame;
    int at(int x, int y) const { return frame[y * kScreenWidth + x]; }
};

class ScreenTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const int colours[] = {kWorm, kPanel, kText, kPassive, kCursor};
        for (int i = 0; i < 5; ++i) paletti[i] = colours[i];
        std::memset(kuva, kBackground, sizeof kuva);
        std::memcpy(dblbuf, kuva, sizeof dblbuf);
        std::memset(font, 1, sizeof font);
        nollaakiru(worm);
        headless::setDriver([this](headless::Wait wait) { drive(wait); });
    }

    void press(std::initializer_list<Key> list) { keys.insert(keys.end(), list); }

    void drive(headless::Wait wait) {
        const int now = headless::framesPresented();
        if (now > seen) {
            shown.push_back({now, headless::tick(), wait == headless::Wait::Key,
                             std::vector<std::uint8_t>(headless::presentedFrame(),
                                                       headless::presentedFrame() + kScreenBytes)});
            seen = now;
            const auto action = duringFrame.find(now);
            if (action != duringFrame.end()) action->second();
        }
        if (wait != headless::Wait::Key) {
            headless::advanceTick();
            return;
        }
        if (keys.empty()) throw headless::OutOfInput{};
        framesAtLastKey = now;
        keys.front()();
        keys.pop_front();
    }

    // The frames shown while nobody was asked for a key: the animations.
    std::vector<Shown> animationFrames(int after, int before) const {
        std::vector<Shown> frames;
        for (const Shown& s : shown) {
            if (s.number > after && s.number < before && !s.atKeyWait) frames.push_back(s);
        }
        return frames;
    }
    const Shown& firstKeyWaitFrame() const {
        for (const Shown& s : shown) {
            if (s.atKeyWait) return s;
        }
        ADD_FAILURE() << "the screen never waited for a key";
        return shown.front();
    }

    bool timerRemoved() const {
        return platform::timerDivisor() == 0 && platform::timerHandler() == platform::systemClock;
    }
    bool painted(const std::uint8_t* frame, int column, int row) const {
        return frame[cellY(row) * kScreenWidth + cellX(column)] == kWorm;
    }

    GameState game;
    kiruluokka& worm = game.worm;
    int& ruokax = game.ruokax;
    int& ruokay = game.ruokay;
    std::deque<Key> keys;
    std::map<int, Key> duringFrame;  // by frame number
    std::vector<Shown> shown;
    int seen = 0;
    int framesAtLastKey = 0;
};

}  // namespace menus_test
