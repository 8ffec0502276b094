// Drives a screen on the headless machine: time passes at every tick wait,
// and at every key wait the frame on show is looked at and the next key of
// the list is handed over. The screen must be done when the keys are.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/keycodes.h"

namespace shells_test {

struct Key {
    int code;
    bool extended;
};

namespace key {
constexpr Key Enter{platform::key::kEnter, false};
constexpr Key Esc{platform::key::kEsc, false};
constexpr Key Up{platform::key::kUp, true};
constexpr Key Down{platform::key::kDown, true};
constexpr Key Left{platform::key::kLeft, true};
constexpr Key Right{platform::key::kRight, true};
constexpr Key PgUp{platform::key::kPageUp, true};
constexpr Key PgDn{platform::key::kPageDown, true};
constexpr Key F12{platform::key::kF12, true};
constexpr Key X{'x', false};
constexpr Key P{'P', false};
constexpr Key H{'H', false};
}  // namespace key

inline std::uint8_t at(const std::uint8_t* frame, int x, int y) { return frame[y * 320 + x]; }

// look runs at every key wait with the number of the wait, before its key is
// given; onTick after every tick that passes.
inline void driveKeys(const std::vector<Key>& keys, std::function<void(std::size_t)> look,
                      std::function<void()> onTick = {}) {
    auto next = std::make_shared<std::size_t>(0);
    headless::setDriver([keys, look, onTick, next](headless::Wait wait) {
        if (wait != headless::Wait::Key) {
            headless::advanceTick();
            if (onTick) onTick();
            return;
        }
        if (*next >= keys.size()) throw headless::OutOfInput{};
        if (look) look(*next);
        const Key key = keys[(*next)++];
        if (key.extended) {
            headless::queueExtended(key.code);
        } else {
            headless::queueCharacter(key.code);
        }
    });
}

using Frame = std::vector<std::uint8_t>;

// Keeps every frame the screen presents, as it stood when presented, and
// hands over the keys one at each key wait. The screen must wait (or end)
// after each frame it presents; the frames are counted to be sure.
class FrameKeeper {
public:
    explicit FrameKeeper(std::vector<Key> keys) : keys_(std::move(keys)) {
        headless::setDriver([this](headless::Wait wait) { onWait(wait); });
    }
    // Call when the screen has returned: keeps its last frame.
    const std::vector<Frame>& frames() {
        keepNew();
        return frames_;
    }
    int framesMissed() const { return missed_; }
    std::size_t keysLeft() const { return keys_.size() - next_; }

private:
    void keepNew() {
        const int now = headless::framesPresented();
        if (now == seen_) return;
        missed_ += now - seen_ - 1;
        seen_ = now;
        frames_.emplace_back(headless::presentedFrame(), headless::presentedFrame() + 64000);
    }
    void onWait(headless::Wait wait) {
        keepNew();
        if (wait != headless::Wait::Key) {
            headless::advanceTick();
            return;
        }
        if (next_ >= keys_.size()) throw headless::OutOfInput{};
        const Key key = keys_[next_++];
        if (key.extended) {
            headless::queueExtended(key.code);
        } else {
            headless::queueCharacter(key.code);
        }
    }

    std::vector<Key> keys_;
    std::size_t next_ = 0;
    std::vector<Frame> frames_;
    int seen_ = headless::framesPresented();
    int missed_ = 0;
};

// The first pixel where two frames differ, as "x, y: a b", or "" when none.
inline std::string firstDifference(const Frame& a, const Frame& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            return std::to_string(i % 320) + ", " + std::to_string(i / 320) + ": " + std::to_string(a[i]) + " " +
                   std::to_string(b[i]);
        }
    }
    return a.size() == b.size() ? "" : "sizes differ";
}

}  // namespace shells_test
