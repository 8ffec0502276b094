// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Recording and proving: games played as the main loop plays them, steered
// at random on every level with pauses, filling the field to its bonus,
// ended by a reversal, recorded, written, read back and played again, each
// frame of the play field as it was; and replays changed in one way or
// another, which no longer prove.
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "scores/highscore.h"
#include "scores/proof.h"
#include "scores/replay.h"
#include "support/recorded_game.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;

constexpr int kDirections[] = {kUp, kDown, kLeft, kRight};

bool freeAhead(const GameState& game, int direction) {
    const int x = game.worm.x[0] + (direction == kRight) - (direction == kLeft);
    const int y = game.worm.y[0] + (direction == kDown) - (direction == kUp);
    if (x < kFirstColumn || x > kLastColumn || y < kFirstRow || y > kLastRow) return false;
    for (int i = 1; i < kiruluokka::kMaxLength; ++i) {
        if (game.worm.x[i] == x && game.worm.y[i] == y) return false;
    }
    return true;
}

// Random steering: most steps no key, some a turn (mostly to a free cell),
// some two keys, a letter, a pause now and then; past a number of steps no
// keys, so that the worm runs into a wall or itself.
Steering randomSteering(std::uint32_t seed, int steerSteps) {
    auto random = std::make_shared<std::mt19937>(seed);
    Steering steering;
    steering.keys = [random, steerSteps](int step, const GameState& game) {
        std::vector<Key> keys;
        if (step > steerSteps) return keys;
        const unsigned roll = (*random)() % 100;
        if (roll < 30 || !freeAhead(game, game.suunta)) {
            int direction = kDirections[(*random)() % 4];
            for (int tries = 0; tries < 8 && !freeAhead(game, direction); ++tries) {
                direction = kDirections[(*random)() % 4];
            }
            keys.push_back(directionKey(direction));
        }
        if (roll < 3) keys.push_back(directionKey(kDirections[(*random)() % 4]));
        if (roll == 50) keys.push_back(key("a"));
        if (roll == 60 || roll == 61) keys.push_back(key("Esc"));
        return keys;
    };
    steering.resume = [random](int, const GameState& game) {
        const unsigned roll = (*random)() % 10;
        if (roll == 0) return key("Esc");
        if (roll == 1) return key("x");
        int direction = kDirections[(*random)() % 4];
        for (int tries = 0; tries < 8 && !freeAhead(game, direction); ++tries) {
            direction = kDirections[(*random)() % 4];
        }
        return directionKey(direction);
    };
    steering.pauseTicks = 250;
    return steering;
}

class Proving : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        piirrakuva(0, 0, 0, 0, 320, 200);
    }

    // A game played, recorded, written and read back, then played again.
    replay::Replay roundTrip(const RecordedGame& played) {
        EXPECT_TRUE(played.replay.has_value());
        const replay::ReadFile read = replay::read(replay::encodeFile({*played.replay}));
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.replays.size(), 1u);
        if (read.replays.size() != 1) return {};
        EXPECT_EQ(read.replays[0].error, "");
        EXPECT_TRUE(read.replays[0].replay == *played.replay);
        return read.replays[0].replay;
    }

    void expectReplaysAsPlayed(const RecordedGame& played) {
        const replay::Replay replay = roundTrip(played);
        resetGameGlobals();
        useKnownPictures();
        piirrakuva(0, 0, 0, 0, 320, 200);
        const Replayed again = playBack(replay);
        EXPECT_TRUE(again.ok) << again.reason;
        EXPECT_EQ(again.end.pisteet, played.end.pisteet);
        ASSERT_EQ(again.frames.size(), played.frames.size());
        for (std::size_t i = 0; i < again.frames.size(); ++i) {
            ASSERT_EQ(again.frames[i], played.frames[i]) << "the frame of step " << i + 1;
        }
    }
};

class RandomGames : public Proving, public ::testing::WithParamInterface<int> {};

TEST_P(RandomGames, ReplayFrameForFrame) {
    const int level = GetParam();
    std::size_t resumes = 0;
    std::int64_t steps = 0;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        resetGameGlobals();
        useKnownPictures();
        piirrakuva(0, 0, 0, 0, 320, 200);
        const RecordedGame played = playRecorded(level, randomSteering(seed * 7919 + level, 400));
        ASSERT_TRUE(played.replay);
        EXPECT_EQ(played.replay->level, level);
        EXPECT_EQ(played.replay->score, played.end.pisteet);
        resumes += played.replay->resumes.size();
        steps += played.replay->steps;
        expectReplaysAsPlayed(played);
    }
    EXPECT_GT(resumes, 0u) << "no game paused";
    EXPECT_GT(steps, 5 * 100) << "the games were too short to show much";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, RandomGames, ::testing::Range(1, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// The worm grows to its full length, the 212th food gives the bonus and the
// game goes on until it turns into its body.
TEST_F(Proving, AGameThatFillsTheFieldAndGetsTheBonus) {
    const RecordedGame played = playRecorded(9, fillingSteering());
    ASSERT_TRUE(played.replay);
    int length = 0;
    while (length < kiruluokka::kMaxLength && (played.end.worm.x[length] != 0 || played.end.worm.y[length] != 0)) {
        ++length;
    }
    EXPECT_EQ(length, kiruluokka::kMaxLength);
    EXPECT_EQ(played.end.pisteet, 212 * 9 + 100);
    expectReplaysAsPlayed(played);
}

// Left while heading right at the wall: the reversal is replaced by the old
// direction, which hits the wall twice.
TEST_F(Proving, AGameEndedByAReversal) {
    Steering steering;
    steering.keys = [](int step, const GameState&) {
        return step >= 8 ? std::vector<Key>{key("Left")} : std::vector<Key>{};
    };
    const RecordedGame played = playRecorded(5, steering);
    ASSERT_TRUE(played.replay);
    EXPECT_EQ(played.replay->steps, 10);
    EXPECT_EQ(played.end.worm.x[0], kLastColumn);
    expectReplaysAsPlayed(played);
}

// A game that eats, turns and pauses, for the changes below.
RecordedGame sampleGame() { return playRecorded(9, greedySteering(3, 12)); }

struct Change {
    const char* name;
    std::function<void(replay::Replay&)> change;
    const char* reason;  // what the proof says, from its start
};

const Change kChanges[] = {
    {"OneKeyTurnsElsewhere", [](replay::Replay& r) { r.keys[0].code = kDown; }, ""},
    {"OneKeyAStepLater", [](replay::Replay& r) { ++r.keys[0].step; }, ""},
    {"TheFirstSecond", [](replay::Replay& r) { r.seconds[0] += 1; }, ""},
    {"TheLastSecond", [](replay::Replay& r) { r.seconds.back() += 1; }, ""},
    {"OneStepMore", [](replay::Replay& r) { ++r.steps; }, "a step after the end"},
    {"OneStepLess", [](replay::Replay& r) { --r.steps; }, "the game goes on after its last step"},
    {"AWrongScore", [](replay::Replay& r) { r.score += 9; }, "a wrong score: the game makes "},
    {"AResumeWhereNotPaused",
     [](replay::Replay& r) {
         r.resumes.insert(r.resumes.begin(), {3, kUp});
     },
     "a resume where the worm was not paused"},
    {"NoResume", [](replay::Replay& r) { r.resumes.clear(); }, "the game stops paused"},
    {"ASecondTooMany", [](replay::Replay& r) { r.seconds.push_back(r.seconds.back() + 1); }, "a second after the end"},
    {"NoSeconds", [](replay::Replay& r) { r.seconds.clear(); }, "a food without its second"},
    {"AKeyAfterTheEnd",
     [](replay::Replay& r) {
         r.keys.push_back({r.steps + 1, kUp});
     },
     "a key after the end"},
    {"TheFoodElsewhere", [](replay::Replay& r) { ++r.foodX; }, "the food ends elsewhere"},
};

class Changed : public Proving, public ::testing::WithParamInterface<Change> {};

TEST_P(Changed, NoLongerProves) {
    const RecordedGame played = sampleGame();
    ASSERT_TRUE(played.replay);
    ASSERT_GE(played.replay->seconds.size(), 2u) << "the sample game must eat twice";
    ASSERT_EQ(played.replay->resumes.size(), 1u);
    replay::Replay changed = *played.replay;
    GetParam().change(changed);
    const Replayed again = playBack(changed);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.reason.rfind(GetParam().reason, 0), 0u) << again.reason;
    // As a file with its end line made anew, too: the proof plays it.
    const replay::Proofs proofs = replay::prove(replay::encodeFile({changed}));
    ASSERT_EQ(proofs.replays.size(), 1u);
    EXPECT_FALSE(proofs.replays[0].ok);
    EXPECT_FALSE(proofs.allOk());
}

std::string changeName(const ::testing::TestParamInfo<Change>& info) { return info.param.name; }
void PrintTo(const Change& change, std::ostream* os) { *os << change.name; }
INSTANTIATE_TEST_SUITE_P(OneChange, Changed, ::testing::ValuesIn(kChanges), changeName);

// Food placements two steps apart whose seconds go back, stand still for
// longer than the steps take, or leap ahead without a pause between.
TEST_F(Proving, SecondsMustKeepPaceWithTheSteps) {
    // At level 1 a step takes 0.75 s: seconds pass between the foods.
    const RecordedGame played = playRecorded(1, greedySteering(5, 0));
    ASSERT_TRUE(played.replay);
    ASSERT_GE(played.replay->seconds.size(), 3u);
    EXPECT_TRUE(playBack(*played.replay).ok);

    replay::Replay back = *played.replay;
    back.seconds[2] = back.seconds[1] - 1;
    for (std::size_t i = 3; i < back.seconds.size(); ++i) back.seconds[i] = back.seconds[i - 1] + 60;
    EXPECT_EQ(playBack(back).reason, "its food seconds go backwards");

    replay::Replay still = *played.replay;
    for (std::int64_t& second : still.seconds) second = still.seconds[0];
    EXPECT_EQ(playBack(still).reason, "its food seconds run slower than its steps allow");

    replay::Replay leap = *played.replay;
    for (std::size_t i = 1; i < leap.seconds.size(); ++i) leap.seconds[i] += 3600;
    EXPECT_EQ(playBack(leap).reason, "its food seconds run faster than its steps allow");
}

// A game's identity is what it did: keys that change nothing, a pause, other
// seconds that seed the same cells or another name leave it as it is; another
// game has another, and a replay that does not prove has none.
enum class Identity { Same, Other, None };

struct Variant {
    const char* name;
    std::function<replay::Replay(const replay::Replay& base)> make;
    Identity identity;
};

// A key inserted after the keys of its step, and a resume in step order.
void addKey(replay::Replay& r, replay::Key key) {
    r.keys.insert(std::upper_bound(r.keys.begin(), r.keys.end(), key,
                                   [](const replay::Key& a, const replay::Key& b) { return a.step < b.step; }),
                  key);
}

// The first turn whose next step reads no key.
const replay::Key& lonelyTurn(const replay::Replay& r) {
    for (std::size_t i = 0; i < r.keys.size(); ++i) {
        if (i + 1 == r.keys.size() || r.keys[i + 1].step > r.keys[i].step + 1) return r.keys[i];
    }
    return r.keys.back();
}

const Variant kVariants[] = {
    {"TheSameTurnInTheNextStep",
     [](replay::Replay r) {
         const replay::Key turn = lonelyTurn(r);
         addKey(r, {turn.step + 1, turn.code});
         return r;
     },
     Identity::Same},
    {"TheSameTurnTwiceInAStep",
     [](replay::Replay r) {
         addKey(r, lonelyTurn(r));
         return r;
     },
     Identity::Same},
    {"APauseAdded",
     [](replay::Replay r) {
         addKey(r, {2, platform::key::kEsc});
         r.resumes.insert(r.resumes.begin(), {2, 'x'});
         return r;
     },
     Identity::Same},
    {"SecondsThatSeedTheSameCells",
     [](replay::Replay r) {
         for (std::int64_t& second : r.seconds) second += std::int64_t{1} << 32;
         return r;
     },
     Identity::Same},
    {"AnotherName",
     [](replay::Replay r) {
         std::memcpy(r.name.data(), "Toinen  ", 8);
         return r;
     },
     Identity::Same},
    {"MoreFood", [](const replay::Replay& r) { return *playRecorded(r.level, greedySteering(4, 0)).replay; },
     Identity::Other},
    {"AnotherLevel", [](const replay::Replay& r) { return *playRecorded(r.level - 1, greedySteering(3, 12)).replay; },
     Identity::Other},
    {"AWrongScore",
     [](replay::Replay r) {
         r.score += r.level;
         return r;
     },
     Identity::None},
};

class Identities : public Proving, public ::testing::WithParamInterface<Variant> {};

TEST_P(Identities, AreWhatTheGameDid) {
    const std::string fixture = readFile(DODIRUDA_TESTS_DIR "/fuzz/corpus/replays/whole_game.rpl");
    const replay::ReadFile stored = replay::read(fixture);
    ASSERT_EQ(stored.replays.size(), 1u);
    const std::pair<const char*, replay::Replay> bases[] = {{"the stored game", stored.replays[0].replay},
                                                            {"a recorded game", *sampleGame().replay}};
    for (const auto& [baseName, base] : bases) {
        SCOPED_TRACE(baseName);
        const replay::Proofs original = replay::prove(replay::encodeFile({base}));
        ASSERT_TRUE(original.allOk());
        const std::string& identity = original.replays[0].identity;
        ASSERT_EQ(identity.size(), 64u);
        EXPECT_EQ(identity.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_NE(identity, original.replays[0].gameSha256);

        const replay::Replay variant = GetParam().make(base);
        ASSERT_FALSE(variant == base);
        const replay::Proofs proofs = replay::prove(replay::encodeFile({variant}));
        ASSERT_EQ(proofs.replays.size(), 1u);
        const replay::Proof& proof = proofs.replays[0];
        switch (GetParam().identity) {
            case Identity::Same:
                EXPECT_TRUE(proof.ok) << proof.reason;
                EXPECT_EQ(proof.identity, identity);
                break;
            case Identity::Other:
                EXPECT_TRUE(proof.ok) << proof.reason;
                EXPECT_EQ(proof.identity.size(), 64u);
                EXPECT_NE(proof.identity, identity);
                break;
            case Identity::None:
                EXPECT_FALSE(proof.ok);
                EXPECT_EQ(proof.identity, "");
                break;
        }
    }
}

std::string variantName(const ::testing::TestParamInfo<Variant>& info) { return info.param.name; }
void PrintTo(const Variant& variant, std::ostream* os) { *os << variant.name; }
INSTANTIATE_TEST_SUITE_P(OfVariants, Identities, ::testing::ValuesIn(kVariants), variantName);

// A pause may last any time: the seconds after it leap ahead.
TEST_F(Proving, APauseLetsTheSecondsLeap) {
    const RecordedGame played = sampleGame();
    ASSERT_TRUE(played.replay);
    EXPECT_TRUE(playBack(*played.replay).ok);
}

// Each replay's answer is kept by its hash: however many replays pass
// through, the kept answers are those of the very replays asked about.
TEST_F(Proving, KeptAnswersAreEachReplaysOwn) {
    const RecordedGame played = sampleGame();
    ASSERT_TRUE(played.replay);
    std::vector<replay::Replay> replays;
    for (int i = 0; i < 40; ++i) {
        replay::Replay r = *played.replay;
        const std::string name = "Kept" + std::to_string(10 + i) + "  ";
        std::memcpy(r.name.data(), name.data(), 8);
        if (i % 2 == 1) ++r.keys[0].step;
        replays.push_back(r);
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < replays.size(); ++i) {
            const std::size_t at = round == 0 ? i : replays.size() - 1 - i;
            const replay::Proof proof = replay::proveOnce(replays[at]);
            EXPECT_EQ(proof.ok, at % 2 == 0) << "replay " << at << " in round " << round;
            EXPECT_EQ(proof.nameBytes, std::string(replays[at].name.data(), 8));
        }
    }
}

// The proofs of a file: the line of each, the table's entries matched in
// table order, the worm at the end.
TEST_F(Proving, AFileOfReplaysAgainstItsTable) {
    RecordedGame played = sampleGame();
    ASSERT_TRUE(played.replay);
    replay::Replay first = *played.replay;
    std::memcpy(first.name.data(), "Ma\x84ti\x01  ", 8);
    replay::Replay other = first;
    ++other.score;

    std::string table;
    {
        answerEveryKeyWith(key("Esc"));
        install();
        highScore scores;
        std::memcpy(scores.nimet[3], first.name.data(), 8);
        scores.tulokset[3] = first.score;
        scores.vaikeudet[3] = first.level;
        scores.ruoat[3] = first.score / first.level;
        // Entries below the fourth keep their order but one: scores stay sorted.
        for (int i = 4; i < 10; ++i) scores.tulokset[i] = std::min(scores.tulokset[i], first.score);
        for (int i = 4; i < 10; ++i) scores.ruoat[i] = scores.tulokset[i] / scores.vaikeudet[i];
        scores.replays.clear();
        tallenna(scores);
        table = readFile("data01.dat");
    }
    const std::string file = replay::encodeFile({first, other});

    const replay::Proofs alone = replay::prove(file);
    ASSERT_EQ(alone.replays.size(), 2u);
    EXPECT_TRUE(alone.replays[0].ok);
    EXPECT_EQ(replay::proofLine(alone.replays[0]),
              "1 " + std::to_string(first.score) + " 9 " + std::to_string(first.steps) + " ok \"Maäti\\x01\"");
    EXPECT_EQ(alone.replays[0].gameSha256, replay::gameSha256(first));
    EXPECT_EQ(alone.replays[0].gameSha256.size(), 64u);
    EXPECT_EQ(alone.replays[0].nameBytes, std::string(first.name.data(), 8));
    ASSERT_FALSE(alone.replays[0].wormAtEnd.empty());
    EXPECT_EQ(alone.replays[0].wormAtEnd[0], std::make_pair(played.end.worm.x[0], played.end.worm.y[0]));
    EXPECT_EQ(alone.replays[0].foodAtEnd, std::make_pair(played.end.ruokax, played.end.ruokay));
    EXPECT_FALSE(alone.replays[1].ok);
    EXPECT_EQ(replay::proofLine(alone.replays[1])
                  .find("2 " + std::to_string(other.score) + " 9 " + std::to_string(other.steps) +
                        " does not replay: a wrong score"),
              0u);

    const replay::Proofs withTable = replay::prove(replay::encodeFile({first}), table);
    ASSERT_EQ(withTable.replays.size(), 1u);
    EXPECT_TRUE(withTable.replays[0].ok) << withTable.replays[0].reason;
    EXPECT_EQ(withTable.replays[0].tableEntry, 4);

    // Twice the same game: the table has one entry for it.
    const replay::Proofs twice = replay::prove(replay::encodeFile({first, first}), table);
    ASSERT_EQ(twice.replays.size(), 2u);
    EXPECT_TRUE(twice.replays[0].ok);
    EXPECT_FALSE(twice.replays[1].ok);
    EXPECT_EQ(twice.replays[1].reason, "it belongs to no entry of the table");
    EXPECT_EQ(twice.replays[1].identity, "");

    std::string tampered = table;
    tampered.replace(0, tampered.find('\r'), "12345");
    const replay::Proofs badTable = replay::prove(replay::encodeFile({first}), tampered);
    EXPECT_FALSE(badTable.allOk());
    EXPECT_FALSE(badTable.error.empty());
    const replay::Proofs noTable = replay::prove(replay::encodeFile({first}), std::string_view("1\r\n2\r\n"));
    EXPECT_FALSE(noTable.allOk());
}

}  // namespace
