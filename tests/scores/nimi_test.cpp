// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "game/worm.h"
#include "platform/headless/backend.h"
#include "scores/nimi.h"
#include "scores_fixture.h"
#include "settings/settings.h"
#include "support/printers.h"
#include "support/recorded_game.h"

using namespace scores_test;

namespace {

// Checks how a finished game's score enters the ten-place table: its place, the name typed in the
// box, the box's drawing, and the saving, also when a quit interrupts. The tests mostly set up the
// settings, worm and files first, then call finish, which queues the keys and runs paasikolistalle
// to its end. Results are compared with a copy of the table taken in SetUp, with frames redrawn by
// the same drawing calls, or with the files read back. Table and files depend on the current
// directory, so the base SetUp has to run before the table is made.
class NameEntryTest : public ScoresTest {
protected:
    void SetUp() override {
        ScoresTest::SetUp();
        table.emplace(defaultTable());
        // A copy made before any game ends, so a test can tell a moved entry from a changed one.
        before.emplace(*table);
        // Frames are counted from here, so that only those presented by the test itself enter a
        // difference.
        framesBefore = headless::framesPresented();
    }

    // Plays the end of a game with this score at level 9.
    int finish(int score, const std::vector<Key>& pressed) {
        // The score must be set before the call, because paasikolistalle gets it only through the
        // game. The keys are queued beforehand too, since the call returns only once the box has
        // closed.
        pisteet = score;
        press(pressed);
        return paasikolistalle(*table, game);
    }

    // A worm of three segments and the food lying under the name box.
    void wormUnderTheBox() {
        const int columns[3] = {8, 7, 6};
        for (int i = 0; i < 3; ++i) {
            worm.x[i] = columns[i];
            worm.y[i] = 3;
        }
        ruokax = 12;
        ruokay = 4;
    }

    // Builds the expected picture on a copy of the base: the panel with its corner at (100, 50),
    // the prompt, and the name 15 pixels below the prompt.
    Frame nameBox(const Frame& base, const std::string& name) {
        return drawn(base, [&] {
            laatikko(100, 50, 100, 50, kPanel);
            text("Anna nimesi:", 105, 55, kText);
            text(name, 105, 70, kText);
        });
    }

    // Made once the scratch directory is in place.
    std::optional<highScore> table;
    std::optional<highScore> before;
    int framesBefore = 0;
    GameState game;
    // These references bind to members of game, so game has to be declared above them; members are
    // initialised in the order of declaration.
    kiruluokka& worm = game.worm;
    int& pisteet = game.pisteet;
    int& ruokax = game.ruokax;
    int& ruokay = game.ruokay;
};

struct PlaceCase {
    int score;
    // Counted from 0, so 9 is the last place that still enters the table.
    int place;  // -1: not in the table
};

class QualifyingTest : public NameEntryTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(QualifyingTest, ResultGoesBelowEqualScoresAndTheRestMoveDown) {
    menuscroll = 0;
    const PlaceCase& c = GetParam();
    const int result = finish(c.score, typed("Uusi\r"));
    // A score that does not qualify must leave no trace: result 0, no frame presented and the
    // table as it was.
    if (c.place < 0) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(headless::framesPresented(), framesBefore) << "nothing is asked";
        expectSameTable(*table, *before);
        return;
    }
    ASSERT_EQ(result, 1);
    for (int k = 0; k < 10; ++k) {
        if (k < c.place) {
            // Nine bytes are compared for entries that were there before, as the ninth byte of a
            // name belongs to the entry too.
            EXPECT_EQ(std::string(table->nimet[k], 9), std::string(before->nimet[k], 9));
            EXPECT_EQ(table->tulokset[k], before->tulokset[k]);
        } else if (k == c.place) {
            // Only the eight visible characters, padded with spaces, are checked here; TypingTest
            // covers the ninth byte.
            EXPECT_EQ(std::string(table->nimet[k], 8), "Uusi    ");
            EXPECT_EQ(table->tulokset[k], c.score);
            EXPECT_EQ(table->vaikeudet[k], 9);
            // Pieces are the score divided by the level, rounded down: 1000 at level 9 gives 111,
            // and 64 gives 7.
            EXPECT_EQ(table->ruoat[k], c.score / 9);
        } else {
            // Entries below the new one come from one place higher, so the old entry 9 drops out.
            EXPECT_EQ(std::string(table->nimet[k], 9), std::string(before->nimet[k - 1], 9)) << k;
            EXPECT_EQ(table->tulokset[k], before->tulokset[k - 1]);
            EXPECT_EQ(table->vaikeudet[k], before->vaikeudet[k - 1]);
            EXPECT_EQ(table->ruoat[k], before->ruoat[k - 1]);
        }
    }
}

// The values sit around the default scores. 91 beats the top score of 90, while 90 itself lands
// below it at place 1; 64 goes above 63 but 63 goes below it; 10 takes the last place and 9, equal
// to the last score, falls off the end.
INSTANTIATE_TEST_SUITE_P(AgainstTheDefaults, QualifyingTest,
                         ::testing::Values(PlaceCase{1000, 0}, PlaceCase{91, 0}, PlaceCase{90, 1}, PlaceCase{64, 3},
                                           PlaceCase{63, 4}, PlaceCase{62, 4}, PlaceCase{10, 9}, PlaceCase{9, -1},
                                           PlaceCase{0, -1}, PlaceCase{-5, -1}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                             const int score = info.param.score;
                             // Test names may hold only letters, digits and underscores, so -5
                             // becomes ScoreMinus5.
                             return (score < 0 ? "ScoreMinus" : "Score") + std::to_string(score < 0 ? -score : score);
                         });

TEST_F(NameEntryTest, MovedEntriesGetTheirPiecesAgainAndLevelZeroKeepsThem) {
    menuscroll = 0;
    // A wrong count put in on purpose: it shows that moving an entry works out its pieces anew,
    // here 72 / 9 = 8 at place 3.
    table->ruoat[2] = 99;  // 72 at level 9: 8 pieces
    table->tulokset[7] = 0;
    // Level 0 cannot be divided by, so the 7 pieces must travel unchanged to place 8.
    table->vaikeudet[7] = 0;
    table->ruoat[7] = 7;
    // INT_MIN / -1 does not fit in an int, and dividing would be undefined behaviour. The entry
    // must reach place 9 with INT_MIN still as its pieces.
    table->tulokset[8] = INT_MIN;
    table->vaikeudet[8] = -1;
    table->ruoat[8] = INT_MIN;
    ASSERT_EQ(finish(100, typed("\r")), 1);
    EXPECT_EQ(table->tulokset[3], 72);
    EXPECT_EQ(table->ruoat[3], 8);
    EXPECT_EQ(table->vaikeudet[8], 0);
    EXPECT_EQ(table->ruoat[8], 7);
    EXPECT_EQ(table->tulokset[9], INT_MIN);
    EXPECT_EQ(table->ruoat[9], INT_MIN);
}

TEST_F(NameEntryTest, OnlyANewFirstPlaceSavesTheWorm) {
    menuscroll = 0;
    nollaakiru(worm);
    writeFile("kiru.dat", "earlier");
    // 85 lands at place 1, below 90, so the worm file must keep its earlier contents.
    ASSERT_EQ(finish(85, typed("\r")), 1);
    EXPECT_EQ(readFile("kiru.dat"), "earlier");
    EXPECT_EQ(finish(0, {}), 0);
    EXPECT_EQ(readFile("kiru.dat"), "earlier");

    // 95 beats the 90 still at the top, and now the file is replaced.
    ASSERT_EQ(finish(95, typed("\r")), 1);
    const std::vector<std::string> lines = crlfLines(readFile("kiru.dat"));
    ASSERT_EQ(lines.size(), 440u);
    EXPECT_EQ(lines[0], "13");
    EXPECT_EQ(lines[1], "12");
    EXPECT_EQ(lines[14], "6");
    EXPECT_EQ(lines[16], "0");
}

struct TypingCase {
    const char* what;
    std::vector<Key> keys;
    // Padded with spaces to full length, so an empty name is eight spaces.
    std::string name;  // the 8 characters kept
    // The byte after the name. Each character typed once the eight are full overwrites it, and it
    // is '\0' if none was.
    char ninth;
};

class TypingTest : public NameEntryTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, KeysMakeTheName) {
    menuscroll = 0;
    std::vector<Key> pressed = GetParam().keys;
    // The cases leave out Enter, which closes the box; without it the entry would go on waiting
    // for a key.
    pressed.push_back(key("Enter"));
    ASSERT_EQ(finish(500, pressed), 1);
    EXPECT_EQ(std::string(table->nimet[0], 8), GetParam().name);
    EXPECT_EQ(table->nimet[0][8], GetParam().ninth);
    // Every code has to be taken, also the second one of keys that send two; a leftover would
    // reach whatever reads keys next.
    EXPECT_EQ(headless::queuedKeyCodes(), 0u);
}

// Joins typed text with named keys in one expression; the standard library has no + for vectors.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypingTest,
    ::testing::Values(
        TypingCase{"EnterAtOnce", {}, "        ", '\0'}, TypingCase{"TenLetters", typed("ABCDEFGHIJ"), "ABCDEFGH", 'J'},
        TypingCase{"TenLettersThenBackspace", typed("ABCDEFGHIJ\b"), "ABCDEFG ", 'J'},
        TypingCase{"BackspaceBelowTheStart", typed("AB\b\b\bC"), "C       ", '\0'},
        TypingCase{"BackspaceMidway", typed("Matt\bi"), "Mati    ", '\0'},
        TypingCase{"SpecialKeysAreCharacters",
                   std::vector<Key>{key("Esc"), key("Up"), key("Tab"), key("F1"), key("Left"), key(";"), key("F12")},
                   "\x1bH\t;K;\x86 ", '\0'},
        TypingCase{"Cp437Letters", typed("J\x84rvi\x94"), "J\x84rvi\x94  ", '\0'},
        TypingCase{"NinthByteTakesTheLast", typed("12345678") + std::vector<Key>{key("Down")}, "12345678", 'P'}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.what); });

// The keys type from the box's coming to its going, with or without sliding.
TEST_F(NameEntryTest, KeysTypeWhileTheBoxIsOpen) {
    for (const int sliding : {0, 1}) {
        SCOPED_TRACE(sliding);
        menuscroll = sliding;
        std::vector<platform::KeyUse> atKeys;
        // Set anew on each pass, because the lambda refers to a vector that lives only for that
        // pass.
        atEveryWait = [&](headless::Wait wait) {
            if (wait == headless::Wait::Key) atKeys.push_back(headless::keyUse());
        };
        ASSERT_EQ(headless::keyUse(), platform::KeyUse::Menus);
        ASSERT_EQ(finish(500 - sliding, typed("Ab\r")), 1);
        // Three waits: one each for A, b and Enter.
        EXPECT_EQ(atKeys, std::vector<platform::KeyUse>(3, platform::KeyUse::Typing));
        EXPECT_EQ(headless::keyUse(), platform::KeyUse::Menus) << "closed after Enter";
        EXPECT_EQ(finish(0, {}), 0);
        EXPECT_EQ(headless::keyUse(), platform::KeyUse::Menus) << "a result that does not qualify opens no box";
    }
}

TEST_F(NameEntryTest, TheBoxShowsTheNameAsTyped) {
    menuscroll = 0;
    ASSERT_EQ(finish(500, typed("Ab\b\r")), 1);
    // One wait for each key, Enter included. The frame seen at wait n shows the name after n keys,
    // so the first has an empty name.
    ASSERT_EQ(keyWaits.size(), 4u);
    const Frame base = shell();
    EXPECT_EQ(differences(keyWaits[0].frame, nameBox(base, "")), 0);
    EXPECT_EQ(differences(keyWaits[1].frame, nameBox(base, "A")), 0);
    EXPECT_EQ(differences(keyWaits[2].frame, nameBox(base, "Ab")), 0);
    EXPECT_EQ(differences(keyWaits[3].frame, nameBox(base, "A")), 0);
    EXPECT_EQ(differences(presentedFrame(), nameBox(base, "A")), 0) << "Enter shows the name once more";
}

TEST_F(NameEntryTest, BoxSlidesOpenFromTheRightAndClosesTheSameWay) {
    wormUnderTheBox();
    ASSERT_EQ(finish(500, typed("Ab\r")), 1);
    const Frame base = shell();
    // The box in full with a strip of the background picture laid over the part not open. The
    // strip comes last, so it hides the worm as well. The typed name is left out, as the closing
    // frames do not show it.
    auto frameWith = [&](int coverX, int coverW) {
        return drawn(base, [&] {
            piirrakiru(game);
            laatikko(100, 50, 100, 50, kPanel);
            text("Anna nimesi:", 105, 55, kText);
            piirrakuva(coverX, 50, coverX, 50, coverW, 50);
        });
    };
    const std::vector<Shown> animation = animationFrames(0, INT_MAX);
    // 21 frames each way: the strip goes from 100 to 0 pixels in steps of 5, both ends included.
    ASSERT_EQ(animation.size(), 42u);
    for (int f = 0; f < 21; ++f) {
        // While opening, the strip keeps its left edge at 100 and shrinks, so the box appears from
        // the right; at frame 4 it covers x from 100 to 179.
        EXPECT_EQ(differences(animation[f].frame, frameWith(100, 100 - 5 * f)), 0) << "opening frame " << f;
        // While closing, the strip grows leftwards from the right edge at 200; at frame 4 it
        // starts at 180 and is 20 wide.
        EXPECT_EQ(differences(animation[21 + f].frame, frameWith(200 - 5 * f, 5 * f)), 0) << "closing frame " << f;
    }
    // Two ticks a frame.
    ASSERT_EQ(keyWaits.size(), 3u);
    // 21 frames of two ticks put the first key wait at tick 42, and closing adds another 42.
    EXPECT_EQ(keyWaits[0].tick, 42);
    EXPECT_EQ(headless::tick(), 84);
    // The closed box covers the worm beneath it too.
    EXPECT_EQ(differences(presentedFrame(), frameWith(100, 100)), 0);
    EXPECT_EQ(platform::timerDivisor(), 0) << "the tick is removed";
}

TEST_F(NameEntryTest, WithoutSlidingTheBoxComesAndGoesAtOnce) {
    menuscroll = 0;
    wormUnderTheBox();
    ASSERT_EQ(finish(500, typed("A\r")), 1);
    EXPECT_EQ(headless::tick(), 0);
    EXPECT_EQ(headless::framesPresented() - framesBefore, 3) << "the box, then once a key";
    // The back buffer is compared, not the presented frame: the worm is drawn again after the box
    // goes, but the frame count above shows nothing further presented.
    EXPECT_EQ(differences(backBuffer(), drawn(shell(), [&] { piirrakiru(game); })), 0)
        << "the worm is back where the box was, not yet shown";
    EXPECT_EQ(platform::timerDivisor(), 0);
}

// --- saving ------------------------------------------------------------------

// The table as the next start reads it from data01.dat, which it must do
// without waiting for anything.
highScore savedTable() {
    EXPECT_TRUE(std::filesystem::exists("data01.dat"));
    ScreenDriver none;
    // Any wait while the table is read throws, so a start that stops to ask something fails the
    // test instead of hanging.
    none.atEveryWait = [](headless::Wait) { throw headless::OutOfInput{}; };
    none.install();
    // Reads from the current directory, so callers must stand in the folder whose save they want.
    return highScore();
}

TEST_F(NameEntryTest, TheResultIsSavedAsSoonAsTheNameIsEntered) {
    menuscroll = 0;
    sounds = 0;
    nollaakiru(worm);
    // 99 is 11 pieces at level 9; a score that is no multiple of the level would not be accepted
    // when the table is read back.
    ASSERT_EQ(finish(99, typed("Ab\r")), 1);
    expectSameTable(savedTable(), *table);
    EXPECT_EQ(std::string(table->nimet[0], 8), "Ab      ");
    const std::vector<std::string> lines = crlfLines(readFile("data01.dat"));
    ASSERT_EQ(lines.size(), 121u);
    // The last two lines hold the two settings zeroed above.
    EXPECT_EQ(lines[119], "0") << "the settings go with it";
    EXPECT_EQ(lines[120], "0");
    EXPECT_EQ(crlfLines(readFile("kiru.dat")).size(), 440u) << "a new first place saves the worm";
}

// FIFOs at the temporary names would keep a writer that opened them waiting
// for a reader for ever; the alarm turns such a hang into a failure.
TEST_F(NameEntryTest, FifosAtTheTemporaryNamesNeitherHangNorStopTheSave) {
    menuscroll = 0;
    nollaakiru(worm);
    ASSERT_EQ(::mkfifo("kiru.dat.tmp", 0644), 0);
    ASSERT_EQ(::mkfifo("data01.dat.tmp", 0644), 0);
    ::alarm(30);
    ASSERT_EQ(finish(99, typed("A\r")), 1);
    ::alarm(0);
    EXPECT_EQ(crlfLines(readFile("kiru.dat")).size(), 440u);
    expectSameTable(savedTable(), *table);
    // symlink_status looks at the name itself without opening it, so the check cannot block on a
    // FIFO. Neither temporary name may be left behind.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("kiru.dat.tmp")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("data01.dat.tmp")));
}

// The window closed, or a stop signal, while the name box is open: the
// quit hook enters the result with the name typed so far. The scores are
// ones the next start accepts: multiples of the level.
struct QuitCase {
    const char* what;
    int score;
    std::string typed;    // before the quit
    // -1 means the quit waits for the key after typed. A tick of 0 or more must fall within the
    // opening slide, which lasts 42 ticks.
    int ticksIntoTheBox;  // the quit comes at this tick, or at the key after typed
    int place;
    std::string name;
};

// Places follow from the default scores: 90 equals the top one and goes to 1, 99 goes to 0, and 27
// equals the one at place 7 and goes to 8.
const QuitCase kQuits[] = {
    {"AfterTwoLetters", 90, "Ab", -1, 1, "Ab      "},
    {"AtOnceAtFirstPlace", 99, "", -1, 0, "        "},
    {"WhileTheBoxSlidesOpen", 90, "", 10, 1, "        "},
    {"AfterBackspace", 27, "Xyz\b", -1, 8, "Xy      "},
};

// GoogleTest finds this by the argument's type and prints the case name in messages instead of the
// raw bytes.
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.what; }

class QuitInTheNameBox : public NameEntryTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitInTheNameBox, EntersTheNameTypedSoFarAndSaves) {
    const QuitCase& c = GetParam();
    nollaakiru(worm);
    writeFile("kiru.dat", "earlier");
    // The main loop's hook, which the open box stands in for.
    platform::setQuitHook([&] { saveAtQuit(*table); });
    auto quit = [] { headless::requestQuit(); };
    atTickWait = [&] {
        if (c.ticksIntoTheBox >= 0 && headless::tick() == c.ticksIntoTheBox) quit();
    };
    atKeyWait = [&](std::size_t n) {
        // Waits are numbered from 0, so wait n comes after n keys: "Xyz\b" is four keys, and the
        // quit comes at wait 4.
        if (n == c.typed.size()) quit();
    };
    press(typed(c.typed));
    pisteet = c.score;
    // The quit ends the run by an exception, so paasikolistalle never returns; table and files
    // must be complete before it is thrown.
    EXPECT_THROW(paasikolistalle(*table, game), headless::ProgramEnded);

    const highScore saved = savedTable();
    expectSameTable(saved, *table);
    EXPECT_EQ(std::string(saved.nimet[c.place], 8), c.name);
    EXPECT_EQ(saved.tulokset[c.place], c.score);
    EXPECT_EQ(saved.vaikeudet[c.place], 9);
    for (int i = 0; i < c.place; ++i) EXPECT_EQ(saved.tulokset[i], before->tulokset[i]) << "entry " << i;
    for (int i = c.place + 1; i < 10; ++i) EXPECT_EQ(saved.tulokset[i], before->tulokset[i - 1]) << "entry " << i;
    // The worm file changes only for a new first place, on a quit just as after Enter.
    EXPECT_EQ(readFile("kiru.dat") != "earlier", c.place == 0);
}

INSTANTIATE_TEST_SUITE_P(Quits, QuitInTheNameBox, ::testing::ValuesIn(kQuits),
                         [](const auto& info) { return std::string(info.param.what); });

// A hidden page that may be ended unseen: with the box open, what a quit
// would keep is written into the folder the run stands in at that moment,
// and the box goes on as it was; its own Enter later enters the result once.
TEST_F(NameEntryTest, WhatAQuitWouldKeepIsWrittenAsideAndTheBoxGoesOn) {
    menuscroll = 0;
    writeFile("kiru.dat", "earlier");
    // Writes data01.dat, so that both files exist to be copied and the folder aside starts from
    // the same state.
    tallenna(*table);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::create_directory("aside");
    for (const char* name : {"data01.dat", "kiru.dat"}) std::filesystem::copy_file(name, here / "aside" / name);
    // The game that has just ended, whose replay goes with its result: a
    // save keeps only one that proves.
    table->newGame = *testing_support::playRecorded(9, testing_support::fillingSteering(11)).replay;
    // The score has to be the replay's own, or the replay would not prove the result. It must also
    // beat the top score, since place 0 is expected below.
    const int score = table->newGame->score;
    ASSERT_GT(score, before->tulokset[0]);
    install();
    bool written = false;
    atKeyWait = [&](std::size_t n) {
        // Wait 2 comes after "Ab", with the c still to be typed; the two saves can then be told
        // apart by their names.
        if (n != 2 || written) return;
        written = true;
        ASSERT_TRUE(platform::provisionalHook());
        // The files are written by relative name, so changing folder sends this save aside.
        // Changing back lets Enter save into the main folder.
        std::filesystem::current_path("aside");
        platform::provisionalHook()();
        std::filesystem::current_path(here);
    };
    ASSERT_EQ(finish(score, typed("Abc\r")), 1);
    EXPECT_TRUE(written);
    EXPECT_FALSE(platform::provisionalHook()) << "the hook goes with the box";

    const highScore saved = savedTable();
    expectSameTable(saved, *table);
    EXPECT_EQ(std::string(saved.nimet[0], 8), "Abc     ");
    // Had the hook entered the result into the live table, Enter would enter it a second time and
    // this place would hold the new score.
    EXPECT_EQ(saved.tulokset[1], before->tulokset[0]) << "the result entered once";
    ASSERT_EQ(table->replays.size(), 1u);
    EXPECT_EQ(std::string(table->replays[0].name.data(), 8), "Abc     ") << "the replay goes with the result";
    std::filesystem::current_path("aside");
    const highScore aside = savedTable();
    const std::string asideWorm = readFile("kiru.dat");
    std::filesystem::current_path(here);
    // The name as it stood when the hook ran, not the one finished later.
    EXPECT_EQ(std::string(aside.nimet[0], 8), "Ab      ");
    EXPECT_EQ(aside.tulokset[0], score);
    EXPECT_EQ(aside.tulokset[1], before->tulokset[0]);
    EXPECT_EQ(asideWorm, readFile("kiru.dat")) << "the first place's worm";
}

// After the box the hook it replaced is back: a quit saves the table as it
// stands, the result in it once.
TEST_F(NameEntryTest, AQuitAfterTheBoxSavesTheTableOnce) {
    menuscroll = 0;
    int outerRuns = 0;
    platform::setQuitHook([&] {
        ++outerRuns;
        saveAtQuit(*table);
    });
    ASSERT_EQ(finish(90, typed("Ab\r")), 1);
    // Enter has already saved the file; removing it proves that the quit writes it again.
    std::filesystem::remove("data01.dat");
    EXPECT_THROW(headless::requestQuit(), headless::ProgramEnded);
    EXPECT_EQ(outerRuns, 1);
    const highScore saved = savedTable();
    expectSameTable(saved, *table);
    EXPECT_EQ(saved.tulokset[1], 90);
    // 90 goes to place 1 below its equal, and 81 moves to 2. Entered twice, the result would stand
    // here instead.
    EXPECT_EQ(saved.tulokset[2], 81);
}

}  // namespace
