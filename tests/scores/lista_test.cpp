// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "game/worm.h"
#include "scores/lista.h"
#include "scores/paraskiru.h"
#include "scores_fixture.h"
#include "settings/settings.h"

using namespace scores_test;

namespace {

// Runs enkkalista on scripted keys and checks it by drawing the expected picture with the same
// drawing calls and counting differing pixels. SetUp fills a table, draws a running game into the
// back buffer and keeps that picture as start, from which the expected frames are built. Each test
// sets menuscroll and, if it needs one, the best worm file before run, because enkkalista works
// through all the queued keys before it returns.
class ListScreenTest : public ScoresTest {
protected:
    void SetUp() override {
        ScoresTest::SetUp();
        table.emplace(defaultTable());
        fillTable(*table);
        table->tulokset[8] = 7;  // one digit below two
        table->vaikeudet[8] = 7;
        table->ruoat[8] = 1;
        nollaakiru(worm);
        ruokax = 15;
        ruokay = 3;
        piirrakiru(game);
        start = backBuffer();
        framesBefore = headless::framesPresented();
    }

    // The keys are queued first, since enkkalista waits for them inside the call.
    void run(const std::vector<Key>& pressed) {
        press(pressed);
        enkkalista(*table, game);
    }

    // The worm of the game under the screen, as every exit redraws it.
    void gameWorm() { piirrakiru(game); }

    // The heading stands 5 pixels below the box's top, so one value moves box and text together:
    // top 10 puts the heading at 15.
    void theList(int top) {
        laatikko(90, top, 180, 180, kPanel);
        kirjoitalista(*table, top + 5);
    }

    void bestWorm() {
        // Drawn with the food on its head.
        GameState best;
        for (int i = 0; i < 5; ++i) {
            best.worm.x[i] = 2 + i;
            best.worm.y[i] = 9;
        }
        best.ruokax = 2;
        best.ruokay = 9;
        tallennakiru(best.worm);
        // Only the worm is saved, so the expected view supplies the food itself. The copy in the
        // lambda outlives the local best.
        drawBest = [best] { piirrakiru(best); };
    }

    // Default construction reads data01.dat and can wait for a key, so the table is built only in
    // SetUp, from defaultTable.
    std::optional<highScore> table;
    GameState game;
    // These are aliases into game, which must be declared before them; writing through them
    // changes what piirrakiru draws.
    kiruluokka& worm = game.worm;
    int& ruokax = game.ruokax;
    int& ruokay = game.ruokay;
    Frame start;
    int framesBefore = 0;
    std::function<void()> drawBest;
};

TEST_F(ListScreenTest, ListShowsEveryNameAndScoreInItsBox) {
    menuscroll = 0;
    run({key("Esc")});
    ASSERT_EQ(keyWaits.size(), 1u);
    const Frame expected = drawn(start, [&] {
        gameWorm();
        laatikko(90, 10, 180, 180, kPanel);
        text(
            "Enn\x84"
            "tykset:",
            100, 15, kText);
        // Names are given without their padding, as blanks leave no pixels. Entry 5 covers codes
        // outside plain ASCII.
        const char* names[10] = {"Ann\x84", "B\x94rje", "ccc", "Dd-d.d,d", "E", "\x81\x8e\xe1\xfe\x01\x7f\x80\xff",
                                 "Gg",      "Hh",       "Ii",  "Jj"};
        const char* scores[10] = {"2000", "603", "500", "377", "120", "56", "21", "14", "7", "-4"};
        for (int k = 0; k < 10; ++k) {
            text(names[k], 100, 30 + 15 * k, kText);
            text(scores[k], 200, 30 + 15 * k, kText);
        }
        text("F1", 240, 30, kText);
    });
    EXPECT_EQ(differences(keyWaits[0].frame, expected), 0);
}

TEST_F(ListScreenTest, ListSlidesDownAndUpOneFrameATick) {
    run({key("Enter")});
    const std::vector<Shown> animation = animationFrames(0, INT_MAX);
    ASSERT_EQ(animation.size(), 76u);
    for (int f = 0; f < 38; ++f) {
        // The top runs from -175 at f = 0 to 10 at f = 37. At -175 the 180-row box still shows
        // rows 0 to 4.
        const int down = -175 + 5 * f;
        const Frame in = drawn(start, [&] {
            piirrakuva(90, 0, 90, 0, 180, 20);
            theList(down);
        });
        EXPECT_EQ(differences(animation[f].frame, in), 0) << "in, frame " << f;
        const int up = 10 - 5 * f;
        const Frame out = drawn(start, [&] {
            // Going up uncovers rows below the box, so the whole height down to 190 is restored
            // and the worm redrawn before the list goes over them. Going down uncovers only the
            // top rows, where 20 are enough.
            piirrakuva(90, 0, 90, 0, 180, 190);
            gameWorm();
            theList(up);
        });
        EXPECT_EQ(differences(animation[38 + f].frame, out), 0) << "out, frame " << f;
    }
    ASSERT_EQ(keyWaits.size(), 1u);
    EXPECT_EQ(keyWaits[0].tick, 38);
    EXPECT_EQ(headless::tick(), 76);
    EXPECT_EQ(platform::timerDivisor(), 0);
    // The box's last five rows are wiped from the back buffer, not yet shown.
    EXPECT_EQ(countIndex(headless::presentedFrame(), 90, 0, 180, 5, kPanel), 180 * 5);
    EXPECT_EQ(differences(backBuffer(), drawn(start,
                                              [&] {
                                                  gameWorm();
                                                  // The wipe comes after the worm and is 195 rows
                                                  // high, so it also covers whatever of the worm lies
                                                  // inside that area.
                                                  piirrakuva(90, 0, 90, 0, 180, 195);
                                              })),
              0);
}

struct KeysCase {
    const char* what;
    bool slide;
    bool withWorm;
};

class BestWormKeyTest : public ListScreenTest, public ::testing::WithParamInterface<KeysCase> {};

// F1 (and ";", which has its code) shows the best worm, again and again;
// any other key closes the list.
TEST_P(BestWormKeyTest, F1ShowsTheBestWormAsOftenAsAsked) {
    menuscroll = GetParam().slide ? 1 : 0;
    if (GetParam().withWorm) bestWorm();
    const std::vector<Key> asked = {key("F1"), key(";"), key("F1")};
    std::vector<Key> pressed;
    for (const Key& k : asked) {
        pressed.push_back(k);
        // A view waits for a key of its own, so each F1 needs one more to return to the list. With
        // no best worm saved, F1 takes no extra key.
        if (GetParam().withWorm) pressed.push_back(key("x"));
    }
    pressed.push_back(key("Esc"));
    run(pressed);
    const int views = GetParam().withWorm ? 3 : 0;
    // Four list waits, one for each F1 and one for Esc, plus three views when there is a worm: 7
    // or 4.
    ASSERT_EQ(keyWaits.size(), 4u + views);
    const int frame = GetParam().slide ? 38 : 0;
    int at = 0;
    for (int i = 0; i < 3; ++i) {
        const Frame list = keyWaits[at++].frame;
        // Panel and text colours together must fill the box, so nothing of the view or the game
        // shows through a reopened list.
        EXPECT_EQ(countIndex(list.data(), 90, 10, 180, 180, kPanel) + countIndex(list.data(), 90, 10, 180, 180, kText),
                  180 * 180)
            << "list " << i;
        if (!GetParam().withWorm) continue;
        const Frame view = keyWaits[at++].frame;
        const Frame expected = drawn(list, [&] {
            piirrakuva(90, 0, 90, 0, 180, 190);
            gameWorm();
            // 10 - 5 x 37 is -175, the last sliding position; the wipe on the next line clears the
            // five rows it leaves.
            if (GetParam().slide) theList(10 - 5 * 37);
            piirrakuva(90, 0, 90, 0, 180, 195);
            drawBest();
        });
        EXPECT_EQ(differences(view, expected), 0) << "view " << i;
    }
    // In at the start, out and in again for each F1.
    const int slidesBetweenKeys = GetParam().withWorm ? 1 : 2;
    for (std::size_t k = 0; k < keyWaits.size(); ++k) {
        // With a worm, one slide of 38 ticks separates two waits: 38, 76, 114. Without one, the
        // list goes out and in between waits: 38, 114, 190. With sliding off, frame is 0 and so is
        // every tick.
        EXPECT_EQ(keyWaits[k].tick, frame * (1 + slidesBetweenKeys * static_cast<int>(k))) << k;
    }
    EXPECT_EQ(platform::timerDivisor(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, BestWormKeyTest,
                         ::testing::Values(KeysCase{"Sliding", true, true}, KeysCase{"SlidingNoFile", true, false},
                                           KeysCase{"AtOnce", false, true}, KeysCase{"AtOnceNoFile", false, false}),
                         [](const ::testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.what); });

TEST_F(ListScreenTest, WithoutSlidingTheListComesAndGoesAtOnce) {
    menuscroll = 0;
    run({key("Down")});
    EXPECT_EQ(headless::tick(), 0);
    // One frame shows the list and one shows it gone; the back buffer ends as it does after
    // sliding.
    EXPECT_EQ(headless::framesPresented() - framesBefore, 2);
    EXPECT_EQ(differences(backBuffer(), drawn(start,
                                              [&] {
                                                  gameWorm();
                                                  piirrakuva(90, 0, 90, 0, 180, 195);
                                              })),
              0);
}

}  // namespace
