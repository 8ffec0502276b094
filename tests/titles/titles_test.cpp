#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "credits.h"
#include "display/screen.h"
#include "end_page.h"
#include "platform/headless/headless.h"
#include "support/game_test.h"
#include "timing/timer.h"
#include "titles/titles.h"

namespace {

using Frame = std::vector<std::uint8_t>;

struct Key {
    bool extended;
    int code;
};
constexpr Key kEnterKey{false, 13};

void queue(const Key& key) {
    if (key.extended) {
        headless::queueExtended(key.code);
    } else {
        headless::queueCharacter(key.code);
    }
}

Frame shownFrame() { return Frame(headless::presentedFrame(), headless::presentedFrame() + kScreenBytes); }

// Pixels where two frames differ; every pixel when one of them is missing.
int differences(const Frame& a, const Frame& b) {
    if (a.size() != kScreenBytes || b.size() != kScreenBytes) return kScreenBytes;
    int count = 0;
    for (int i = 0; i < kScreenBytes; ++i) count += a[i] != b[i];
    return count;
}

class TitlesTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Every glyph cell solid: each character shows as a block.
        std::memset(font, 1, sizeof font);
    }
};

// The title picture: no pixel of index 0, a palette of distinct entries.
struct TitlePicture {
    Frame pixels = Frame(kScreenBytes);
    std::vector<std::uint8_t> palette8bit = std::vector<std::uint8_t>(768);

    TitlePicture() {
        for (int i = 0; i < kScreenBytes; ++i) pixels[i] = static_cast<std::uint8_t>(3 + (i % 320 + 2 * (i / 320)) % 250);
        for (int i = 0; i < 256; ++i) {
            palette8bit[i * 3] = static_cast<std::uint8_t>(i);
            palette8bit[i * 3 + 1] = static_cast<std::uint8_t>(255 - i);
            palette8bit[i * 3 + 2] = static_cast<std::uint8_t>((i * 7) % 256);
        }
    }
    std::vector<std::uint8_t> palette6bit() const {
        std::vector<std::uint8_t> out(768);
        for (int i = 0; i < 768; ++i) out[i] = palette8bit[i] / 4;
        return out;
    }
};

TEST_F(TitlesTest, TitleShowsThePictureUntilAFreshKeyThenFillsWithColourZero) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"Enter", {kEnterKey}},
        {"Space", {{false, ' '}}},
        {"Esc", {{false, 27}}},
        {"Up", {{true, 72}}},
        {"Right", {{true, 77}}},
    };
    const TitlePicture picture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::reset();
        testing_support::resetGameGlobals();
        testing_support::writePcx("alkukuva.pcx", 320, 200, picture.pixels, picture.palette8bit);

        // Typed before the picture appeared: the title must not take these.
        queue(kEnterKey);
        queue({true, 80});

        int keyWaits = 0;
        Frame seen;
        std::vector<std::uint8_t> paletteSeen;
        int framesSeen = 0;
        headless::setDriver([&](headless::Wait wait) {
            if (wait != headless::Wait::Key) {
                headless::advanceTick();
                return;
            }
            if (++keyWaits > 1) throw headless::OutOfInput{};
            seen = shownFrame();
            paletteSeen.assign(headless::displayPalette(), headless::displayPalette() + 768);
            framesSeen = headless::framesPresented();
            for (const Key& key : c.keys) queue(key);
        });
        alkukuva();

        ASSERT_EQ(keyWaits, 1);
        EXPECT_EQ(framesSeen, 1);
        EXPECT_EQ(differences(seen, picture.pixels), 0);
        EXPECT_EQ(paletteSeen, picture.palette6bit());
        EXPECT_EQ(headless::queuedKeyCodes(), 0u) << "the whole key is read";

        EXPECT_EQ(headless::framesPresented(), 2);
        EXPECT_EQ(testing_support::countIndex(headless::presentedFrame(), 0, 0, 320, 200, 0), kScreenBytes);
        EXPECT_EQ(std::vector<std::uint8_t>(palette, palette + 768), picture.palette6bit());
        EXPECT_EQ(std::vector<std::uint8_t>(headless::displayPalette(), headless::displayPalette() + 768),
                  picture.palette6bit())
            << "colour 0 of the title's palette stays on screen";
    }
}

TEST_F(TitlesTest, MissingTitlePictureEndsTheProgramWithStatusOne) {
    testing::internal::CaptureStdout();
    std::optional<int> status;
    try {
        alkukuva();
    } catch (const headless::ProgramEnded& ended) {
        status = ended.status;
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(status.has_value()) << "alkukuva returned";
    EXPECT_EQ(*status, 1);
    EXPECT_NE(printed.find("PCX"), std::string::npos) << printed;
    EXPECT_EQ(headless::framesPresented(), 0);
}

// Runs loppuTXT, giving keys when given frames of the credits have been
// presented and one last key to the text page, and keeps what was seen.
class EndScreenRun {
public:
    std::map<int, std::vector<Key>> keysAfterFrame;
    std::set<int> framesToKeep;

    std::vector<std::int64_t> presentedAt;
    // Key codes still queued when the game first waited after each frame.
    std::vector<std::size_t> queuedAfterFrame;
    std::map<int, Frame> kept;
    std::vector<std::uint8_t> creditsPalette;
    std::uint16_t creditsDivisor = 0;
    platform::InterruptHandler creditsHandler = nullptr;

    int keyWaits = 0;
    std::size_t queuedAtPage = 0;
    bool graphicsAtPage = true;
    std::uint16_t pageDivisor = 1;
    platform::InterruptHandler pageHandler = nullptr;
    platform::TextConsole page;

    void run() {
        headless::setDriver([this](headless::Wait wait) { onWait(wait); });
        loppuTXT();
    }

private:
    static constexpr int kFrameLimit = 5000;

    void onWait(headless::Wait wait) {
        if (wait == headless::Wait::Key) {
            if (++keyWaits > 1) throw headless::OutOfInput{};
            queuedAtPage = headless::queuedKeyCodes();
            graphicsAtPage = headless::graphicsMode();
            pageDivisor = platform::timerDivisor();
            pageHandler = platform::timerHandler();
            page = headless::console();
            headless::queueCharacter('q');
            return;
        }
        while (static_cast<int>(presentedAt.size()) < headless::framesPresented()) {
            const int n = static_cast<int>(presentedAt.size());
            if (n == 0) {
                creditsPalette.assign(headless::displayPalette(), headless::displayPalette() + 768);
                creditsDivisor = platform::timerDivisor();
                creditsHandler = platform::timerHandler();
            }
            presentedAt.push_back(headless::tick());
            queuedAfterFrame.push_back(headless::queuedKeyCodes());
            if (framesToKeep.count(n) != 0) kept[n] = shownFrame();
            if (const auto keys = keysAfterFrame.find(n); keys != keysAfterFrame.end()) {
                for (const Key& key : keys->second) queue(key);
            }
        }
        if (presentedAt.size() > kFrameLimit) throw headless::OutOfInput{};
        headless::advanceTick();
    }
};

TEST_F(TitlesTest, CreditsRiseAPixelEveryFourTicksAndStartAgainAfter601Frames) {
    // The fade before the end screen leaves the palette black; use another
    // colour here to see which entries the credits set.
    std::vector<std::uint8_t> grey(768, 7);
    platform::setPalette(grey.data());

    EndScreenRun run;
    run.framesToKeep = {0, 1, 2, 137, 400, 599, 600, 601, 602, 605};
    run.keysAfterFrame[604] = {kEnterKey};
    run.run();

    ASSERT_EQ(run.presentedAt.size(), 606u) << "the frame in which Enter is read is the last";
    ASSERT_EQ(run.kept.size(), run.framesToKeep.size());
    for (std::size_t n = 1; n < run.presentedAt.size(); ++n) {
        ASSERT_EQ(run.presentedAt[n] - run.presentedAt[n - 1], credits::kFrameTicks) << "frame " << n;
    }
    for (const auto& [n, frame] : run.kept) {
        const int s = credits::scrollOfFrame(n);
        EXPECT_EQ(differences(frame, credits::frameAt(s)), 0) << "frame " << n << " at s " << s;
    }

    // The last frame of a cycle: only the top of "jne..." at y -10 shows.
    const Frame& last = run.kept[600];
    EXPECT_GT(testing_support::countIndex(last.data(), 0, 0, 320, 4, credits::kColour), 0);
    EXPECT_EQ(testing_support::countIndex(last.data(), 0, 7, 320, 193, credits::kColour), 0);
    // The next starts from the bottom: the first line at y 200, out of sight,
    // and then at y 199.
    for (int n : {0, 601}) {
        EXPECT_EQ(testing_support::countIndex(run.kept[n].data(), 0, 0, 320, 200, credits::kBackground), kScreenBytes)
            << "frame " << n;
    }
    for (int n : {1, 602}) {
        EXPECT_EQ(run.kept[n][199 * 320 + 132], credits::kColour) << "frame " << n;
        EXPECT_EQ(testing_support::countIndex(run.kept[n].data(), 0, 0, 320, 199, credits::kColour), 0);
    }

    const std::uint8_t* p = run.creditsPalette.data();
    EXPECT_EQ((std::vector<int>{p[3], p[4], p[5], p[6], p[7], p[8]}), (std::vector<int>{0, 0, 0, 20, 20, 63}));
    for (int entry : {0, 3, 100, 255}) {
        EXPECT_EQ((std::vector<int>{p[entry * 3], p[entry * 3 + 1], p[entry * 3 + 2]}), (std::vector<int>{7, 7, 7}))
            << "entry " << entry;
    }
    EXPECT_EQ(run.creditsDivisor, 11931);
    EXPECT_EQ(run.creditsHandler, &TimerHandler);
}

TEST_F(TitlesTest, OnlyEnterEndsTheCreditsOtherKeysAreSwallowed) {
    EndScreenRun run;
    run.framesToKeep = {11, 40};
    run.keysAfterFrame[10] = {{false, 'a'}, {true, 72}, {false, 27}, {true, 80}, {false, ' '}, {true, 75}};
    run.keysAfterFrame[39] = {{true, 77}, kEnterKey};
    run.run();

    ASSERT_EQ(run.presentedAt.size(), 41u);
    EXPECT_EQ(run.queuedAfterFrame[11], 0u) << "every waiting key is read in the next frame";
    ASSERT_EQ(run.kept.size(), run.framesToKeep.size());
    for (int n : {11, 40}) {
        EXPECT_EQ(differences(run.kept[n], credits::frameAt(credits::scrollOfFrame(n))), 0) << "frame " << n;
    }
    EXPECT_EQ(run.keyWaits, 1);
}

TEST_F(TitlesTest, TextPageShowsEachPieceInItsColourAndWaitsForAFreshKey) {
    EndScreenRun run;
    run.keysAfterFrame[3] = {kEnterKey};
    // Typed after Enter, while the credits' last frame is on: the page must
    // not take it.
    run.keysAfterFrame[4] = {{false, 'z'}};
    run.run();

    ASSERT_EQ(run.presentedAt.size(), 5u);
    ASSERT_EQ(run.keyWaits, 1);
    EXPECT_EQ(run.queuedAtPage, 0u);
    EXPECT_FALSE(run.graphicsAtPage);
    EXPECT_EQ(run.pageDivisor, 0) << "the tick is removed before the page";
    EXPECT_EQ(run.pageHandler, &platform::systemClock);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);

    const end_page::Page expected = end_page::expected();
    const std::vector<std::string> lines = end_page::splitLines(run.page.utf8Lines());
    ASSERT_EQ(lines.size(), expected.lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row) EXPECT_EQ(lines[row], expected.lines[row]) << "row " << row;
    for (int row = 0; row < end_page::kRows; ++row) {
        for (int column = 0; column < end_page::kColumns; ++column) {
            EXPECT_EQ(run.page.cell(column, row).attribute, expected.attributes[row * end_page::kColumns + column])
                << "row " << row << " column " << column;
        }
    }

    // The invitation blinks in light red.
    for (int column = 27; column < 35 + 1 + 18; ++column) {
        const int attribute = run.page.cell(column, 5).attribute;
        EXPECT_EQ(attribute, column < 35 ? 0x02 : 0x8C) << "column " << column;
    }
    // No line reaches the last column, so the console never wraps one.
    for (int row = 0; row < end_page::kRows; ++row) {
        EXPECT_EQ(run.page.cell(79, row).attribute, 0x07) << "row " << row;
    }
    EXPECT_EQ(run.page.cursorRow(), 20);
    EXPECT_EQ(run.page.cursorColumn(), 0);
}

}  // namespace
