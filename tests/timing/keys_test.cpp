// The key readers: type-ahead dropped by nappis and kept by nappis2,
// extended keys folded into one code; the eat beep and the speaker.
#include <functional>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "settings/settings.h"
#include "support/game_test.h"
#include "timing/keys.h"

namespace {

using testing_support::GameTest;
using Log = std::vector<std::pair<std::int64_t, int>>;

// The keys the player presses once the game waits for one, in order; the
// time the game waited is counted.
class Keys : public GameTest {
protected:
    void pressWhenWaited(std::function<void()> press) {
        headless::setDriver([this, press](headless::Wait wait) {
            ASSERT_EQ(wait, headless::Wait::Key);
            ++keyWaits;
            press();
        });
    }

    int keyWaits = 0;
};

TEST_F(Keys, NappisDropsTheKeysTypedAhead) {
    testing_support::typeText("abc");
    testing_support::pressUp();
    pressWhenWaited([] { headless::queueCharacter('x'); });
    EXPECT_EQ(nappis(), 'x');
    EXPECT_EQ(keyWaits, 1);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
}

TEST_F(Keys, NappisFoldsAnExtendedKeyIntoItsScanCode) {
    pressWhenWaited([] { testing_support::pressDown(); });
    EXPECT_EQ(nappis(), 80);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
}

struct KeyCase {
    const char* name;
    std::vector<int> codes;  // as the keyboard gives them
    int folded;
};

const KeyCase kKeyCases[] = {
    {"enter", {13}, 13},        {"esc", {27}, 27},          {"up", {0, 72}, 72},
    {"down", {0, 80}, 80},      {"left", {0, 75}, 75},      {"right", {0, 77}, 77},
    {"capital_h_as_up", {'H'}, 72}, {"capital_p_as_down", {'P'}, 80}, {"f12", {0, 134}, 134},
    {"a_umlaut", {0x84}, 0x84}, {"code_255", {255}, 255},
};

class KeyCodes : public Keys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCodes, Nappis2ReturnsTheFoldedCode) {
    for (int code : GetParam().codes) headless::queueCharacter(code);
    EXPECT_EQ(nappis2(), GetParam().folded);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
}

TEST_P(KeyCodes, NappisReturnsTheFoldedCodeOfAFreshKey) {
    const std::vector<int> codes = GetParam().codes;
    testing_support::typeText("zz");
    pressWhenWaited([codes] {
        for (int code : codes) headless::queueCharacter(code);
    });
    EXPECT_EQ(nappis(), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyCodes, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Keys, Nappis2KeepsTheKeysWaitingInOrder) {
    testing_support::pressLeft();
    testing_support::typeText("q");
    testing_support::pressRight();
    EXPECT_EQ(nappis2(), 75);
    EXPECT_EQ(nappis2(), 'q');
    EXPECT_EQ(nappis2(), 77);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
}

TEST_F(Keys, NappisWaitsForTheSecondCodeOfAnExtendedKey) {
    int given = 0;
    pressWhenWaited([&given] { headless::queueCharacter(given++ == 0 ? 0 : 72); });
    EXPECT_EQ(nappis(), 72);
    EXPECT_EQ(keyWaits, 2);
}

TEST_F(Keys, NappisBlocksWhileNoKeyComes) {
    EXPECT_THROW(nappis(), headless::OutOfInput);
}

using EatBeep = GameTest;

TEST_F(EatBeep, SoundsOnBeepsAt1000HzUntilSwitchedOff) {
    sounds = 1;
    for (int i = 0; i < 3; ++i) headless::advanceTick();
    syontiaani();
    EXPECT_EQ(headless::speakerHz(), 1000);
    headless::advanceTick();
    syontiaani();  // already sounding: not a change
    headless::advanceTick();
    aanetPois();
    EXPECT_EQ(headless::speakerHz(), 0);
    EXPECT_EQ(headless::speakerLog(), (Log{{3, 1000}, {5, 0}}));
}

TEST_F(EatBeep, SoundsOffIsSilent) {
    sounds = 0;
    syontiaani();
    aanetPois();
    EXPECT_EQ(headless::speakerHz(), 0);
    EXPECT_EQ(headless::speakerLog(), Log{});
}

TEST_F(EatBeep, OnlySoundsOf1Beep) {
    sounds = 2;
    syontiaani();
    EXPECT_EQ(headless::speakerLog(), Log{});
}

}  // namespace
