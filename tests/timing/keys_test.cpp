// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The key readers: type-ahead dropped by nappis and kept by nappis2,
// extended keys folded into one code; the eat beep and the speaker.
#include <utility>
#include <vector>

#include "platform/headless/backend.h"
#include "settings/settings.h"
#include "support/printers.h"
#include "support/screen_test.h"
#include "timing/keys.h"

namespace {

using namespace testing_support;
using Log = std::vector<std::pair<std::int64_t, int>>;

// The keys the player presses once the game waits for one, one a wait; the
// key readers wait for nothing else.
class Keys : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        atEveryWait = [](headless::Wait wait) { ASSERT_EQ(wait, headless::Wait::Key); };
    }
};

TEST_F(Keys, NappisDropsTheKeysTypedAhead) {
    for (const Key& k : typed("abc")) queueKey(k);
    queueKey(key("Up"));
    press({key("x")});
    EXPECT_EQ(nappis(), 'x');
    EXPECT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
}

TEST_F(Keys, NappisFoldsAnExtendedKeyIntoItsScanCode) {
    press({key("Down")});
    EXPECT_EQ(nappis(), 80);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
}

struct KeyCase {
    const char* name;
    Key key;
    int folded;
};

const KeyCase kKeyCases[] = {
    {"enter", key("Enter"), 13},
    {"esc", key("Esc"), 27},
    {"up", key("Up"), 72},
    {"down", key("Down"), 80},
    {"left", key("Left"), 75},
    {"right", key("Right"), 77},
    {"capital_h_as_up", key("H"), 72},
    {"capital_p_as_down", key("P"), 80},
    {"f12", key("F12"), 134},
    {"a_umlaut", key("\x84"), 0x84},
    {"code_255", key("\xff"), 255},
};

class KeyCodes : public Keys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCodes, Nappis2ReturnsTheFoldedCode) {
    queueKey(GetParam().key);
    EXPECT_EQ(nappis2(), GetParam().folded);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
}

TEST_P(KeyCodes, NappisReturnsTheFoldedCodeOfAFreshKey) {
    for (const Key& k : typed("zz")) queueKey(k);
    press({GetParam().key});
    EXPECT_EQ(nappis(), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyCodes, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Keys, Nappis2KeepsTheKeysWaitingInOrder) {
    queueKey(key("Left"));
    queueKey(key("q"));
    queueKey(key("Right"));
    EXPECT_EQ(nappis2(), 75);
    EXPECT_EQ(nappis2(), 'q');
    EXPECT_EQ(nappis2(), 77);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
}

TEST_F(Keys, NappisWaitsForTheSecondCodeOfAnExtendedKey) {
    // The two codes of Up, each at a wait of its own.
    press({platform::key::character(platform::key::kExtended), platform::key::character(platform::key::kUp)});
    EXPECT_EQ(nappis(), 72);
    EXPECT_EQ(keyWaits.size(), 2u);
}

TEST_F(Keys, NappisBlocksWhileNoKeyComes) { EXPECT_THROW(nappis(), headless::OutOfInput); }

using EatBeep = GameTest;

TEST_F(EatBeep, SoundsOnBeepsAt1000HzUntilSwitchedOff) {
    sounds = 1;
    for (int i = 0; i < 3; ++i) headless::advanceTick();
    eatBeep();
    EXPECT_EQ(headless::speakerHz(), 1000);
    headless::advanceTick();
    eatBeep();  // already sounding: not a change
    headless::advanceTick();
    soundOff();
    EXPECT_EQ(headless::speakerHz(), 0);
    EXPECT_EQ(headless::speakerLog(), (Log{{3, 1000}, {5, 0}}));
}

TEST_F(EatBeep, SoundsOffIsSilent) {
    sounds = 0;
    eatBeep();
    soundOff();
    EXPECT_EQ(headless::speakerHz(), 0);
    EXPECT_EQ(headless::speakerLog(), Log{});
}

TEST_F(EatBeep, OnlySoundsOf1Beep) {
    sounds = 2;
    eatBeep();
    EXPECT_EQ(headless::speakerLog(), Log{});
}

}  // namespace
