// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "credits.h"
#include "display/screen.h"
#include "end_page.h"
#include "platform/headless/backend.h"
#include "support/screen_test.h"
#include "texts/texts.h"
#include "timing/timer.h"
#include "titles/titles.h"

namespace {

using namespace testing_support;

// The credits count their frames from 0, as their scroll does.
class TitlesTest : public ScreenTest {
protected:
    // Credit frame n is frame n + 1 in the driver's count, which starts at 1. With keepEveryFrame
    // off, the other frames are still listed in `shown`, but without their pixels.
    void keepCreditFrames(const std::set<int>& numbers) {
        keepEveryFrame = false;
        for (int n : numbers) framesToKeep.insert(n + 1);
    }
    // The keys arrive while frame n is on the screen, so the credits read them when they make
    // frame n + 1.
    void pressAfterCreditFrame(int n, std::vector<Key> pressed) { pressDuringFrame(n + 1, std::move(pressed)); }
    const Shown& creditFrame(int n) const { return frameNumber(n + 1); }
    std::size_t framesKept() const {
        std::size_t count = 0;
        // Frames that were not asked for have an empty pixel buffer, so this counts the stored
        // pictures and not the frames shown.
        for (const Shown& s : shown) count += !s.frame.empty();
        return count;
    }
};

// The title picture: no pixel of index 0, a palette of distinct entries.
struct TitlePicture {
    Frame pixels = Frame(kScreenBytes);
    std::vector<std::uint8_t> palette8bit = std::vector<std::uint8_t>(768);

    TitlePicture() {
        // The values run from 3 to 252, and each row starts two entries further on than the one
        // above, so a picture shifted by a row would not match. Pixel (5, 2) is 3 + 9 = 12.
        for (int i = 0; i < kScreenBytes; ++i)
            pixels[i] = static_cast<std::uint8_t>(3 + (i % 320 + 2 * (i / 320)) % 250);
        for (int i = 0; i < 256; ++i) {
            palette8bit[i * 3] = static_cast<std::uint8_t>(i);
            palette8bit[i * 3 + 1] = static_cast<std::uint8_t>(255 - i);
            // Keeps the entries distinct after the division by four. Red and green of entries 0 to
            // 3 fall together there, but their blues 0, 7, 14 and 21 become 0, 1, 3 and 5.
            palette8bit[i * 3 + 2] = static_cast<std::uint8_t>((i * 7) % 256);
        }
    }
    // VGA palette registers hold six bits a colour, so 255 in the file becomes 63.
    std::vector<std::uint8_t> palette6bit() const {
        std::vector<std::uint8_t> out(768);
        for (int i = 0; i < 768; ++i) out[i] = palette8bit[i] / 4;
        return out;
    }
};

struct TitleKeyCase {
    const char* name;
    Key key;
};

// GoogleTest finds this by its argument type and prints the case's name in messages instead of its
// raw bytes.
void PrintTo(const TitleKeyCase& c, std::ostream* out) { *out << c.name; }

class TitleKey : public TitlesTest, public ::testing::WithParamInterface<TitleKeyCase> {};

TEST_P(TitleKey, TitleShowsThePictureUntilAFreshKeyThenFillsWithColourZero) {
    const TitlePicture picture;
    writePcx("alkukuva.pcx", 320, 200, picture.pixels, picture.palette8bit);

    // Typed before the picture appeared: the title must not take these.
    queueKey(key("Enter"));
    queueKey(key("Down"));

    std::vector<std::uint8_t> paletteSeen;
    int framesSeen = 0;
    // The picture's palette and frame count are taken during the wait, because alkukuva draws over
    // the picture before it returns.
    atKeyWait = [&](std::size_t) {
        paletteSeen.assign(headless::palette(), headless::palette() + 768);
        framesSeen = headless::framesPresented();
    };
    press({GetParam().key});
    alkukuva();

    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(framesSeen, 1);
    EXPECT_EQ(differences(keyWaits[0].frame, picture.pixels), 0);
    EXPECT_EQ(paletteSeen, picture.palette6bit());
    // An arrow key puts two codes in the queue. A title that read only the first would leave the
    // second for the next screen.
    EXPECT_EQ(headless::queuedKeyCodes(), 0u) << "the whole key is read";

    EXPECT_EQ(headless::framesPresented(), 2);
    // The picture has no pixel of index 0, so a full count proves that the whole screen was
    // filled.
    EXPECT_EQ(countIndex(headless::presentedFrame(), 0, 0, 320, 200, 0), kScreenBytes);
    EXPECT_EQ(std::vector<std::uint8_t>(palette, palette + 768), picture.palette6bit());
    EXPECT_EQ(std::vector<std::uint8_t>(headless::palette(), headless::palette() + 768), picture.palette6bit())
        << "colour 0 of the title's palette stays on screen";
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleKey,
                         ::testing::Values(TitleKeyCase{"Enter", key("Enter")}, TitleKeyCase{"Space", key("Space")},
                                           TitleKeyCase{"Esc", key("Esc")}, TitleKeyCase{"Up", key("Up")},
                                           TitleKeyCase{"Right", key("Right")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitlesTest, MissingTitlePictureEndsTheProgramWithStatusOne) {
    testing::internal::CaptureStdout();
    // Stays empty if alkukuva returns normally, which tells that failure apart from an exit with
    // the wrong status.
    std::optional<int> status;
    try {
        alkukuva();
    } catch (const headless::ProgramEnded& ended) {
        status = ended.status;
    }
    // Ends the capture before the first ASSERT, which could leave the function with standard
    // output still captured.
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(status.has_value()) << "alkukuva returned";
    EXPECT_EQ(*status, 1);
    EXPECT_NE(printed.find("PCX"), std::string::npos) << printed;
    EXPECT_EQ(headless::framesPresented(), 0);
}

// Which title picture each edition shows, by what the folder holds.
struct TitleFileCase {
    const char* name;
    texts::Language language;
    const char* englishFile;  // the English picture's name in the folder, or none
    bool showsEnglish;
    bool folderInItsPlace = false;
};

void PrintTo(const TitleFileCase& c, std::ostream* out) { *out << c.name; }

class TitleFile : public TitlesTest, public ::testing::WithParamInterface<TitleFileCase> {};

TEST_P(TitleFile, EachEditionShowsItsOwnTitlePicture) {
    const TitlePicture finnish;
    TitlePicture english;
    // Every pixel differs from the Finnish picture's pixel at the same place, so a match with one
    // picture rules out the other. The step avoids 0 too.
    for (std::uint8_t& pixel : english.pixels) pixel = static_cast<std::uint8_t>(pixel == 255 ? 3 : pixel + 1);
    writePcx("alkukuva.pcx", 320, 200, finnish.pixels, finnish.palette8bit);
    if (GetParam().englishFile) writePcx(GetParam().englishFile, 320, 200, english.pixels, english.palette8bit);
    // The name then exists but cannot be read as a picture, so finding the name is not enough and
    // the edition has to fall back to alkukuva.pcx.
    if (GetParam().folderInItsPlace) std::filesystem::create_directory(kEnglishTitlePicture);
    texts::setLanguage(GetParam().language);

    press({key("Enter")});
    alkukuva();

    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(differences(keyWaits[0].frame, GetParam().showsEnglish ? english.pixels : finnish.pixels), 0);
}

// The Finnish edition ignores an English picture lying beside its own. The English one takes its
// picture in whatever letter case, and shows the Finnish picture when its own is absent or is a
// folder.
INSTANTIATE_TEST_SUITE_P(
    Editions, TitleFile,
    ::testing::Values(TitleFileCase{"FinnishBesideTheEnglish", texts::Language::Finnish, kEnglishTitlePicture, false},
                      TitleFileCase{"English", texts::Language::English, kEnglishTitlePicture, true},
                      TitleFileCase{"EnglishInAnotherLetterCase", texts::Language::English, "ALKUKUVA-EN.PCC", true},
                      TitleFileCase{"EnglishWithoutItsPicture", texts::Language::English, nullptr, false},
                      TitleFileCase{"EnglishWhereItsPictureIsAFolder", texts::Language::English, nullptr, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs loppuTXT with one last key for the text page, keeping what the
// credits and the page showed.
class EndScreen : public TitlesTest {
protected:
    std::vector<std::uint8_t> creditsPalette;
    std::uint16_t creditsDivisor = 0;
    platform::InterruptHandler creditsHandler = nullptr;

    std::size_t queuedAtPage = 0;
    // This and the divisor below start as the opposite of what the page should have, so the checks
    // on them fail if the page never waited for a key.
    bool graphicsAtPage = true;
    std::uint16_t pageDivisor = 1;
    platform::InterruptHandler pageHandler = nullptr;
    platform::TextConsole page;

    // Frames to keep and keys to press must be set up before this call: loppuTXT plays the credits
    // and the text page to the end before it returns.
    void run() {
        keepEveryFrame = false;
        frameLimit = 5000;
        // Frame 1 is the first of the credits. Their tick has to be looked at while they run,
        // because it is gone by the time the text page waits.
        duringFrame[1] = [this] {
            creditsPalette.assign(headless::palette(), headless::palette() + 768);
            creditsDivisor = platform::timerDivisor();
            creditsHandler = platform::timerHandler();
        };
        // Runs when the text page waits for its key: by then the page is fully written, and the
        // screen mode and timer are as the player would have them.
        atKeyWait = [this](std::size_t) {
            queuedAtPage = headless::queuedKeyCodes();
            graphicsAtPage = headless::graphicsMode();
            pageDivisor = platform::timerDivisor();
            pageHandler = platform::timerHandler();
            page = headless::console();
        };
        press({key("q")});
        loppuTXT();
    }
};

TEST_F(EndScreen, CreditsRiseAPixelEveryFourTicksAndStartAgainAfter601Frames) {
    // The fade before the end screen leaves the palette black; use another
    // colour here to see which entries the credits set.
    std::vector<std::uint8_t> grey(768, 7);
    platform::setPalette(grey.data());

    // Frames from the start, the middle and both sides of the turn: frame 600 is at scroll
    // position 260 - 600 = -340, and frame 601 is back at 260. Frame 605 is the last one shown.
    const std::set<int> kept = {0, 1, 2, 137, 400, 599, 600, 601, 602, 605};
    keepCreditFrames(kept);
    // Enter is read one frame later, in frame 605; counted from 0, that makes 606 frames.
    pressAfterCreditFrame(604, {key("Enter")});
    run();

    ASSERT_EQ(shown.size(), 606u) << "the frame in which Enter is read is the last";
    ASSERT_EQ(framesMissed, 0);
    ASSERT_EQ(framesKept(), kept.size());
    for (std::size_t n = 1; n < shown.size(); ++n) {
        // Four ticks of the 100 Hz timer make 25 frames a second, so one cycle of 601 frames lasts
        // about 24 seconds.
        ASSERT_EQ(shown[n].tick - shown[n - 1].tick, credits::kFrameTicks) << "frame " << n;
    }
    for (int n : kept) {
        const int s = credits::scrollOfFrame(n);
        EXPECT_EQ(differences(creditFrame(n).frame, credits::frameAt(s)), 0) << "frame " << n << " at s " << s;
    }

    // The last frame of a cycle: only the top of "jne..." at y -10 shows.
    const Frame& last = creditFrame(600).frame;
    EXPECT_GT(countIndex(last.data(), 0, 0, 320, 4, credits::kColour), 0);
    EXPECT_EQ(countIndex(last.data(), 0, 7, 320, 193, credits::kColour), 0);
    // The next starts from the bottom: the first line at y 200, out of sight,
    // and then at y 199.
    for (int n : {0, 601}) {
        EXPECT_EQ(countIndex(creditFrame(n).frame.data(), 0, 0, 320, 200, credits::kBackground), kScreenBytes)
            << "frame " << n;
    }
    for (int n : {1, 602}) {
        EXPECT_EQ(creditFrame(n).at(132, 199), credits::kColour) << "frame " << n;
        EXPECT_EQ(countIndex(creditFrame(n).frame.data(), 0, 0, 320, 199, credits::kColour), 0);
    }

    const std::uint8_t* p = creditsPalette.data();
    // An entry takes three bytes, so bytes 3 to 5 are entry 1, the black background, and 6 to 8
    // are entry 2, the blue of the text. The grey 7 in the entries below shows that those were
    // left alone.
    EXPECT_EQ((std::vector<int>{p[3], p[4], p[5], p[6], p[7], p[8]}), (std::vector<int>{0, 0, 0, 20, 20, 63}));
    for (int entry : {0, 3, 100, 255}) {
        EXPECT_EQ((std::vector<int>{p[entry * 3], p[entry * 3 + 1], p[entry * 3 + 2]}), (std::vector<int>{7, 7, 7}))
            << "entry " << entry;
    }
    EXPECT_EQ(creditsDivisor, 11931);
    EXPECT_EQ(creditsHandler, &TimerHandler);
}

TEST_F(EndScreen, OnlyEnterEndsTheCreditsOtherKeysAreSwallowed) {
    keepCreditFrames({11, 40});
    pressAfterCreditFrame(10, {key("a"), key("Up"), key("Esc"), key("Down"), key("Space"), key("Left")});
    // Enter lies behind another key, so the credits must read on through the queue within one
    // frame to find it. They end with frame 40, the 41st.
    pressAfterCreditFrame(39, {key("Right"), key("Enter")});
    run();

    ASSERT_EQ(shown.size(), 41u);
    ASSERT_EQ(framesMissed, 0);
    EXPECT_EQ(creditFrame(11).queuedKeyCodes, 0u) << "every waiting key is read in the next frame";
    ASSERT_EQ(framesKept(), 2u);
    for (int n : {11, 40}) {
        // Keys that are swallowed must not hold up or move the scroll: frame 11 is still at 249
        // and frame 40 at 220.
        EXPECT_EQ(differences(creditFrame(n).frame, credits::frameAt(credits::scrollOfFrame(n))), 0) << "frame " << n;
    }
    // The one wait is the text page's own; the credits look for keys without stopping.
    EXPECT_EQ(keyWaits.size(), 1u);
}

TEST_F(EndScreen, TextPageShowsEachPieceInItsColourAndWaitsForAFreshKey) {
    pressAfterCreditFrame(3, {key("Enter")});
    // Typed after Enter, while the credits' last frame is on: the page must
    // not take it.
    pressAfterCreditFrame(4, {key("z")});
    run();

    // Enter, pressed in frame 3, is read in frame 4, so frames 0 to 4 are shown.
    ASSERT_EQ(shown.size(), 5u);
    ASSERT_EQ(framesMissed, 0);
    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(queuedAtPage, 0u);
    EXPECT_FALSE(graphicsAtPage);
    EXPECT_EQ(pageDivisor, 0) << "the tick is removed before the page";
    EXPECT_EQ(pageHandler, &platform::systemClock);
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);

    const end_page::Page expected = end_page::expected();
    const std::vector<std::string> lines = end_page::splitLines(page.utf8Lines());
    // Has to hold before the loop, which uses the same row number in both lists.
    ASSERT_EQ(lines.size(), expected.lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row) EXPECT_EQ(lines[row], expected.lines[row]) << "row " << row;
    for (int row = 0; row < end_page::kRows; ++row) {
        for (int column = 0; column < end_page::kColumns; ++column) {
            // Blanks are compared as well, since the spaces around a text carry its colour.
            EXPECT_EQ(page.cell(column, row).attribute, expected.attributes[row * end_page::kColumns + column])
                << "row " << row << " column " << column;
        }
    }

    // The invitation blinks in light red.
    for (int column = 27; column < 35 + 1 + 18; ++column) {
        const int attribute = page.cell(column, 5).attribute;
        EXPECT_EQ(attribute, column < 35 ? 0x02 : 0x8C) << "column " << column;
    }
    // No line reaches the last column, so the console never wraps one.
    for (int row = 0; row < end_page::kRows; ++row) {
        EXPECT_EQ(page.cell(79, row).attribute, 0x07) << "row " << row;
    }
    // Twenty of the 26 pieces end their line, which leaves the cursor at the start of row 20.
    EXPECT_EQ(page.cursorRow(), 20);
    EXPECT_EQ(page.cursorColumn(), 0);
}

}  // namespace
