// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The table of texts: the language names the command line takes, the choice
// of language, and English texts the game's font can draw.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "display/font.h"
#include "support/game_test.h"
#include "support/printers.h"
#include "texts/texts.h"

namespace {

using texts::Language;

// Names match whole and exactly: a capital, a trailing space or a longer word gives nullopt, not
// the nearest language.
TEST(LanguageNamed, KnowsFinnishAndEnglishByTheirCodesOnly) {
    const struct {
        const char* name;
        std::optional<Language> language;
    } cases[] = {
        {"fi", Language::Finnish}, {"en", Language::English}, {"", std::nullopt},        {"EN", std::nullopt},
        {"en ", std::nullopt},     {"fin", std::nullopt},     {"english", std::nullopt}, {"sv", std::nullopt},
    };
    // The quotes in the failure text make the empty name and the trailing space of "en " visible.
    for (const auto& c : cases) EXPECT_EQ(texts::languageNamed(c.name), c.language) << '"' << c.name << '"';
    EXPECT_STREQ(texts::languageNames(), "fi, en");
}

class TextsTest : public testing_support::GameTest {};

TEST_F(TextsTest, FinnishUntilAnotherLanguageIsChosen) {
    // Read before any language is set, so this checks the one a test starts with.
    EXPECT_EQ(texts::language(), Language::Finnish);
    EXPECT_EQ(texts::get(texts::Jatka), "Jatka");
    texts::setLanguage(Language::English);
    EXPECT_EQ(texts::get(texts::Jatka), "Continue");
    // The language passed in the call decides here; the current one is still English.
    EXPECT_EQ(texts::get(texts::Jatka, Language::Finnish), "Jatka") << "either language on request";
    texts::setLanguage(Language::Finnish);
    EXPECT_EQ(texts::get(texts::Jatka), "Jatka");
}

TEST_F(TextsTest, ChoosingALanguageSaysWhyItCannot) {
    const struct {
        const char* name;
        bool chosen;
        Language language;
        const char* message;
    } cases[] = {
        {"en", true, Language::English, ""},
        {"fi", true, Language::Finnish, ""},
        {"xx", false, Language::Finnish, "game: unknown language 'xx' (known: fi, en)\n"},
        {nullptr, false, Language::Finnish, "game: --lang needs a language (fi, en)\n"},
    };
    for (const auto& c : cases) {
        // Each case starts from Finnish, so what a refused name leaves behind does not depend on
        // the case before it.
        texts::setLanguage(Language::Finnish);
        // Capture has to start before the call. The whole of stderr is then compared, newline
        // included, so an accepted name must print nothing.
        testing::internal::CaptureStderr();
        EXPECT_EQ(texts::chooseLanguage("game", c.name), c.chosen) << (c.name ? c.name : "no name");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(texts::language(), c.language) << "a refused name leaves the language as it was";
    }
}

// kTekstit is one past the last id and -1 is just before the first, so both ends of the range are
// tried; each gives an empty text.
TEST_F(TextsTest, UnknownIdGivesNothing) {
    EXPECT_EQ(texts::get(texts::kTekstit), "");
    EXPECT_EQ(texts::get(static_cast<texts::Id>(-1)), "");
}

// The texts drawn with the font come before the end page's pieces.
TEST_F(TextsTest, ScreenTextsFitFortyCharactersOfGlyphsTheFontHas) {
    for (Language language : {Language::Finnish, Language::English}) {
        for (int id = 0; id < texts::LoppuTekija; ++id) {
            const std::string_view s = texts::get(static_cast<texts::Id>(id), language);
            EXPECT_LE(s.size(), static_cast<std::size_t>(kTextLength)) << "text " << id << ": " << s;
            for (char c : s) {
                // A space passes without a glyph; for any other byte kirjoita must return more
                // than 0.
                EXPECT_TRUE(c == ' ' || kirjoita(c, 0, 0, 1) > 0)
                    << "text " << id << " \"" << s << "\" has no glyph for '" << c << "'";
            }
        }
    }
}

TEST_F(TextsTest, EnglishPagePiecesAndMessagesArePlainAscii) {
    // Starts at the id where the test above stops, so the two loops together cover each English
    // text once.
    for (int id = texts::LoppuTekija; id < texts::kTekstit; ++id) {
        for (char c : texts::get(static_cast<texts::Id>(id), Language::English)) {
            // A byte above 127 fails whether char is signed or not: 0x84 is -124, below the space,
            // or 132, above '~'. The cast makes the message show 132 in both cases.
            EXPECT_TRUE(c >= ' ' && c <= '~') << "text " << id << " has byte " << int(static_cast<unsigned char>(c));
        }
    }
}

}  // namespace
