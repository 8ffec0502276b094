// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Drives a screen on the headless machine as a player would: keys named as
// the key table names them, handed over one at each wait for a key, time
// passing at every other wait, and every frame the screen presents kept as it
// stood. The interface colours go by one set of names, the game's own
// default scheme, in the unit tests and in the replays alike.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/screen.h"
#include "game/state.h"
#include "game/worm.h"
#include "support/game_test.h"
#include "support/names.h"

namespace testing_support {

// Paletti set to the interface colours, a plain shell of colour::kShell in kuva
// and on the back buffer, and a font whose glyph cells are all solid, so
// that every text shows as blocks.
void useKnownPictures();
// A shell picture of several indices, none of them an interface colour, for
// screens whose every pixel must be told apart from what lies beneath.
void usePatternedShell();

using Frame = std::vector<std::uint8_t>;

Frame presentedFrame();
Frame backBuffer();
std::uint8_t pixel(const std::uint8_t* frame, int x, int y);
// Whether the cell of the play field at column, row shows the worm colour.
bool wormPainted(const std::uint8_t* frame, int column, int row);
// Pixels where two frames differ; every pixel when either is not a frame.
int differences(const Frame& a, const Frame& b);
// The first pixel where two frames differ, as "x, y: a b", or "" when none.
std::string firstDifference(const Frame& a, const Frame& b);
// The back buffer as draw leaves it when started from base; the real back
// buffer is left as it was.
Frame drawn(const Frame& base, const std::function<void()>& draw);

// A frame the screen presented, seen at the first wait after it.
struct Shown {
    int number;  // frames presented so far, this one included
    std::int64_t tick;
    bool atKeyWait;              // first seen while the screen waited for a key
    std::size_t queuedKeyCodes;  // key codes still unread when it was seen
    Frame frame;                 // empty when not kept
    int at(int x, int y) const { return pixel(frame.data(), x, y); }
    bool painted(int column, int row) const { return wormPainted(frame.data(), column, row); }
};

// A wait for a key: when it came and the frame then on show.
struct KeyWait {
    std::int64_t tick;
    Frame frame;
};

// Drives the machine from install() until destroyed: time passes at every
// wait but a key wait, each frame presented is seen at the first wait after
// it, and each key wait is given the next of keys.
class ScreenDriver {
public:
    ScreenDriver() = default;
    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;
    ~ScreenDriver();

    // Becomes the machine's driver, counting frames from those presented now.
    void install();

    void press(std::initializer_list<Key> more) { keys.insert(keys.end(), more); }
    void press(const std::vector<Key>& more) { keys.insert(keys.end(), more.begin(), more.end()); }
    // Gives every key wait this key, as a player who closes each notice.
    void answerEveryKeyWith(Key answer);
    // Queues the keys once frame n has been presented.
    void pressDuringFrame(int n, std::vector<Key> more);
    // Forgets every frame and wait seen so far: frames are counted from now.
    void forget();
    // Sees a frame presented after the last wait, as when the screen has returned.
    void seeFinalFrame() { see(false); }

    // The frames seen first at a tick wait, numbered above after and below before.
    std::vector<Shown> animationFrames(int after, int before) const;
    const Shown& firstKeyWaitFrame() const;
    bool saw(int number) const;
    // The frame of that number; fails the test when it was not seen.
    const Shown& frameNumber(int number) const;
    bool timerRemoved() const;

    // Run first at every wait, with what the game waits for.
    std::function<void(headless::Wait)> atEveryWait;
    // Given one at each key wait; the run stops with OutOfInput at a key
    // wait when none is left.
    std::deque<Key> keys;
    // Run once frame n has been presented, at the first wait after it.
    std::map<int, std::function<void()>> duringFrame;
    // Run at each key wait with the number of the wait, from 0. When it
    // queues a key itself, none of keys is given.
    std::function<void(std::size_t)> atKeyWait;
    // Run at each wait but a key wait, before its tick passes.
    std::function<void()> atTickWait;
    // With keepEveryFrame false only the frames of these numbers keep their pixels.
    bool keepEveryFrame = true;
    std::set<int> framesToKeep;
    // More frames than this stop the run with OutOfInput; 0 for no limit.
    int frameLimit = 0;

    std::vector<Shown> shown;
    std::vector<KeyWait> keyWaits;
    int framesAtLastKey = 0;
    // Frames presented one right after another with no wait between, of
    // which only the last was seen.
    int framesMissed = 0;

private:
    void drive(headless::Wait wait);
    void see(bool atKey);

    bool installed_ = false;
    int seen_ = 0;
};

// A test in a fresh folder on a reset machine with the known pictures, whose
// screen the harness drives from SetUp on.
class ScreenTest : public GameTest, public ScreenDriver {
protected:
    void SetUp() override;
};

// A screen over the play field of a game just started, whose state the
// screen is given.
class PlayTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        nollaakiru(worm);
    }

    GameState game;
    kiruluokka& worm = game.worm;
    int& ruokax = game.ruokax;
    int& ruokay = game.ruokay;
    int& pisteet = game.pisteet;
    int& suunta = game.suunta;
    int& vanhasuunta = game.vanhasuunta;
    int& vaikeus = game.vaikeus;
};

}  // namespace testing_support
