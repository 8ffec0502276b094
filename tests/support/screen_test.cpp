// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "support/screen_test.h"

#include <cstring>

#include "display/font.h"
#include "display/screen.h"
#include "game/kiru.h"
#include "platform/headless/backend.h"
#include "platform/platform.h"

namespace testing_support {

// Gives screen tests known pictures to compare against and a scripted player. Once install() has
// registered drive() with the headless machine, a wait of the screen goes through it: see()
// records a newly presented frame and runs the actions tied to it, then a tick wait advances time
// and a key wait gets a key. Running out of keys or passing the frame limit ends the run with an
// OutOfInput exception.
void useKnownPictures() {
    const int colours[] = {colour::kWorm, colour::kPanel, colour::kText, colour::kPassive, colour::kCursor};
    for (int i = 0; i < kSchemeColours; ++i) paletti[i] = colours[i];
    std::memset(kuva, colour::kShell, sizeof kuva);
    std::memcpy(dblbuf, kuva, sizeof dblbuf);
    std::memset(font, 1, sizeof font);
}

void usePatternedShell() {
    for (int i = 0; i < kScreenBytes; ++i) {
        // Indices run from 100 to 106 along diagonals: x 3, y 2 gives 105, while x 6, y 1 wraps to
        // 100. Pixels side by side or one above the other differ, so a picture shifted by one
        // pixel shows up.
        kuva[i] = static_cast<std::uint8_t>(100 + (i % kScreenWidth + i / kScreenWidth) % 7);
    }
    std::memcpy(dblbuf, kuva, sizeof dblbuf);
}

Frame presentedFrame() { return Frame(headless::presentedFrame(), headless::presentedFrame() + kScreenBytes); }
Frame backBuffer() { return Frame(dblbuf, dblbuf + kScreenBytes); }

std::uint8_t pixel(const std::uint8_t* frame, int x, int y) { return frame[y * kScreenWidth + x]; }

bool wormPainted(const std::uint8_t* frame, int column, int row) {
    return pixel(frame, cellX(column), cellY(row)) == colour::kWorm;
}

int differences(const Frame& a, const Frame& b) {
    // A frame that was not kept is empty; this test keeps the loop from reading past its end.
    if (a.size() != kScreenBytes || b.size() != kScreenBytes) return kScreenBytes;
    int count = 0;
    for (int i = 0; i < kScreenBytes; ++i) count += a[i] != b[i];
    return count;
}

std::string firstDifference(const Frame& a, const Frame& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            return std::to_string(i % kScreenWidth) + ", " + std::to_string(i / kScreenWidth) + ": " +
                   std::to_string(a[i]) + " " + std::to_string(b[i]);
        }
    }
    return a.size() == b.size() ? "" : "sizes differ";
}

Frame drawn(const Frame& base, const std::function<void()>& draw) {
    const Frame saved = backBuffer();
    std::memcpy(dblbuf, base.data(), kScreenBytes);
    draw();
    Frame result = backBuffer();
    std::memcpy(dblbuf, saved.data(), kScreenBytes);
    return result;
}

void ScreenTest::SetUp() {
    GameTest::SetUp();
    useKnownPictures();
    install();
}

ScreenDriver::~ScreenDriver() {
    // The installed lambda holds this object's pointer, so it must go before the object does.
    if (installed_) headless::setDriver({});
}

void ScreenDriver::install() {
    forget();
    headless::setDriver([this](headless::Wait wait) { drive(wait); });
    installed_ = true;
}

void ScreenDriver::answerEveryKeyWith(Key answer) {
    // Replaces whatever atKeyWait held. As a key is then queued, drive() returns before it takes
    // from keys.
    atKeyWait = [answer](std::size_t) { queueKey(answer); };
}

void ScreenDriver::pressDuringFrame(int n, std::vector<Key> more) {
    // A second call for the same n replaces the first.
    duringFrame[n] = [more] {
        for (const Key& k : more) queueKey(k);
    };
}

void ScreenDriver::forget() {
    shown.clear();
    keyWaits.clear();
    framesMissed = 0;
    // The frame on show now counts as seen, so see() skips it. Frame numbers remain the machine's
    // running total, and queued keys and actions stay.
    seen_ = headless::framesPresented();
    framesAtLastKey = seen_;
}

std::vector<Shown> ScreenDriver::animationFrames(int after, int before) const {
    std::vector<Shown> frames;
    for (const Shown& s : shown) {
        if (s.number > after && s.number < before && !s.atKeyWait) frames.push_back(s);
    }
    return frames;
}

const Shown& ScreenDriver::firstKeyWaitFrame() const {
    for (const Shown& s : shown) {
        if (s.atKeyWait) return s;
    }
    ADD_FAILURE() << "the screen never waited for a key";
    return shown.front();
}

bool ScreenDriver::saw(int number) const {
    for (const Shown& s : shown) {
        if (s.number == number) return true;
    }
    return false;
}

const Shown& ScreenDriver::frameNumber(int number) const {
    for (const Shown& s : shown) {
        if (s.number == number) return s;
    }
    ADD_FAILURE() << "frame " << number << " was not seen";
    // Full size, so that callers can still read pixels after the failure, and static, so that the
    // reference outlives the call.
    static const Shown kNone{number, -1, false, 0, Frame(kScreenBytes)};
    return kNone;
}

bool ScreenDriver::timerRemoved() const {
    return platform::timerDivisor() == 0 && platform::timerHandler() == platform::systemClock;
}

void ScreenDriver::see(bool atKey) {
    const int now = headless::framesPresented();
    if (now <= seen_) return;
    // With seen_ at 4 and now at 7, frames 5 and 6 went by unseen and 2 is added.
    framesMissed += now - seen_ - 1;
    const bool keep = keepEveryFrame || framesToKeep.count(now) != 0;
    shown.push_back({now, headless::tick(), atKey, headless::queuedKeyCodes(), keep ? presentedFrame() : Frame()});
    const int previous = seen_;
    seen_ = now;
    // Actions of missed frames run too, in order. seen_ has already moved on, so an action cannot
    // get the same frame recorded twice.
    for (int n = previous + 1; n <= now; ++n) {
        const auto action = duringFrame.find(n);
        if (action != duringFrame.end()) action->second();
    }
    // Tested last: with a limit of 10, frame 11 is recorded and its action run before the stop.
    if (frameLimit > 0 && now > frameLimit) throw headless::OutOfInput{};
}

void ScreenDriver::drive(headless::Wait wait) {
    if (atEveryWait) atEveryWait(wait);
    see(wait == headless::Wait::Key);
    if (wait != headless::Wait::Key) {
        if (atTickWait) atTickWait();
        headless::advanceTick();
        return;
    }
    const std::size_t number = keyWaits.size();
    // Stored before atKeyWait runs, so keyWaits[number] is there for it.
    keyWaits.push_back({headless::tick(), presentedFrame()});
    if (atKeyWait) atKeyWait(number);
    // Keys queued by a frame's action inside see() count here as well; the next of keys then stays
    // for a later wait.
    if (headless::queuedKeyCodes() > 0) return;
    if (keys.empty()) throw headless::OutOfInput{};
    framesAtLastKey = headless::framesPresented();
    const Key next = keys.front();
    keys.pop_front();
    queueKey(next);
}

}  // namespace testing_support
