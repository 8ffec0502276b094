// Drives a screen on the headless machine: time passes at every tick wait,
// and at every key wait the frame on show is looked at and the next key of
// the list is handed over. The screen must be done when the keys are.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/headless/headless.h"

namespace shells_test {

struct Key {
    int code;
    bool extended;
};

namespace key {
constexpr Key Enter{13, false};
constexpr Key Esc{27, false};
constexpr Key Up{72, true};
constexpr Key Down{80, true};
constexpr Key Left{75, true};
constexpr Key Right{77, true};
constexpr Key PgUp{73, true};
constexpr Key PgDn{81, true};
constexpr Key F12{134, true};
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

}  // namespace shells_test
