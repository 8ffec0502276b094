// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// data01.rpl: what the writer writes and the reader reads back, the bounds
// of lines and of the file, the replays kept with a table in table order,
// and the SHA-256 that names a game.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "scores/highscore.h"
#include "scores/proof.h"
#include "scores/recorder.h"
#include "scores/replay.h"
#include "scores/sha256.h"
#include "support/recorded_game.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;

replay::Replay sample() {
    replay::Replay r;
    std::memcpy(r.name.data(), "M\x84tti\x01  ", 8);
    r.score = 27;
    r.level = 9;
    r.steps = 120;
    r.seconds = {1767225601, 1767225603, 1767225603, 1767225610};
    r.keys = {{1, kUp}, {1, kLeft}, {5, 27}, {9, 'a'}, {100, kDown}, {120, kRight}};
    r.resumes = {{5, 27}, {5, kUp}};
    r.foodX = 4;
    r.foodY = 11;
    return r;
}

const std::string kHeader = "dodiruda replays 1\r\n";

TEST(ReplayFile, WritesWhatItReadsBack) {
    const replay::Replay r = sample();
    const std::string text = replay::encodeFile({r, r});
    EXPECT_EQ(text.substr(0, kHeader.size()), kHeader);
    EXPECT_NE(text.find("\r\nreplay 2 27 9 120\r\nname 77 -124 116 116 105 1 32 32\r\n"
                        "s 1767225601 2 0 7\r\nk 1U 0L 4E 4#97 91D 20R\r\nj 5 27\r\nj 5 72\r\nend 4 11 " +
                        replay::endSha256(r) + "\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(replay::endSha256(r), replay::gameSha256(r));
    // A version 1 replay, whose hash is its game's alone, reads and is
    // written again as it was.
    replay::Replay old = r;
    old.version = 1;
    const std::string oldText = replay::encodeFile({old});
    EXPECT_NE(oldText.find("\r\nreplay 1 27 9 120\r\n"), std::string::npos);
    EXPECT_NE(oldText.find(" " + replay::gameSha256(r) + "\r\n"), std::string::npos);
    const replay::ReadFile oldRead = replay::read(oldText);
    ASSERT_EQ(oldRead.replays.size(), 1u);
    EXPECT_EQ(oldRead.replays[0].error, "");
    EXPECT_TRUE(oldRead.replays[0].replay == old);
    const replay::ReadFile read = replay::read(text);
    EXPECT_EQ(read.error, "");
    ASSERT_EQ(read.replays.size(), 2u);
    for (const replay::ReadReplay& one : read.replays) {
        EXPECT_EQ(one.error, "");
        EXPECT_TRUE(one.replay == r);
    }
    // Lines end in CR LF; a lone LF reads too.
    std::string lf = text;
    for (std::size_t at; (at = lf.find('\r')) != std::string::npos;) lf.erase(at, 1);
    EXPECT_TRUE(replay::read(lf).replays.at(1).replay == r);
}

TEST(ReplayFile, LongListsWrapAtEightyCharacters) {
    replay::Replay r = sample();
    r.steps = 20000;
    r.keys.clear();
    r.seconds.clear();
    for (int i = 1; i <= 5000; ++i) r.keys.push_back({i * 4, i % 2 ? kUp : kLeft});
    for (int i = 0; i < 300; ++i) r.seconds.push_back(1767225601 + i * 2);
    const std::string text = replay::encodeFile({r});
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, replay::kMaxLineBytes);
    }
    EXPECT_TRUE(replay::read(text).replays.at(0).replay == r);
}

// A ten-minute game at level 9 (5454 steps of 110 ms) that turns every
// third step and eats every 25th fits in 12 KiB.
TEST(ReplayFile, ATenMinuteGameIsSmall) {
    replay::Replay r = sample();
    r.steps = 5454;
    r.keys.clear();
    r.seconds.clear();
    for (int step = 3; step <= r.steps; step += 3) r.keys.push_back({step, step % 2 ? kUp : kLeft});
    for (int step = 25; step <= r.steps; step += 25) r.seconds.push_back(1767225601 + step * 11 / 100);
    EXPECT_LE(replay::encode(r).size(), 12u * 1024);
}

struct BadFile {
    const char* name;
    std::string bytes;
    std::string fileError;    // the file refused as a whole, or
    std::string replayError;  // the first replay refused with this
};

std::string oneReplay(const std::string& lines) { return kHeader + lines; }

std::string withEnd(replay::Replay r, const std::string& before = "", const std::string& after = "") {
    std::string text = replay::encode(r);
    const std::size_t end = text.find("end ");
    return kHeader + before + text.substr(0, end) + after + text.substr(end);
}

const std::string kReplayLine = "replay 1 27 9 120\r\n";
const std::string kName = "name 1 2 3 4 5 6 7 8\r\n";

const BadFile kBadFiles[] = {
    {"Empty", "", "not a replay file of this game", ""},
    {"OtherHeader", "dodiruda replays 2\r\n", "not a replay file of this game", ""},
    {"LineOutsideAReplay", kHeader + "s 1\r\n", "line 2: a line outside any replay", ""},
    {"TooLarge", kHeader + std::string(128 * 1024, '\n'), "larger than a replay file may be", ""},
    {"TooManyLines", kHeader + std::string(63999, '\n'), "more lines than a replay file may have", ""},
    {"NoEnd", oneReplay(kReplayLine + kName), "", "line 3: a replay without its end"},
    {"NoName", oneReplay(kReplayLine + "s 5\r\nend 1 1 x\r\n"), "", "line 3: a replay without its name line"},
    {"VersionUnknown", oneReplay("replay 3 27 9 120\r\n" + kName + "end 1 1 x\r\n"), "",
     "line 2: a format version this game does not know"},
    {"LevelZero", oneReplay("replay 1 27 0 120\r\n"), "", "line 2: a level out of range"},
    {"NoSteps", oneReplay("replay 1 27 9 0\r\n"), "", "line 2: a step count out of range"},
    {"TooManySteps", oneReplay("replay 1 27 9 200001\r\n"), "", "line 2: a step count out of range"},
    {"ScoreBeyondAnInt", oneReplay("replay 1 99999999999 9 10\r\n"), "", "line 2: a malformed replay line"},
    {"ShortNameLine", oneReplay(kReplayLine + "name 1 2 3\r\n"), "", "line 3: a malformed name line"},
    {"NameByteTooLarge", oneReplay(kReplayLine + "name 1 2 3 4 5 6 7 256\r\n"), "", "line 3: a malformed name line"},
    {"KeyBeyondTheSteps", oneReplay(kReplayLine + kName + "k 121U\r\n"), "", "line 4: a key outside the steps"},
    {"KeyAtStepZero", oneReplay(kReplayLine + kName + "k 0U\r\n"), "", "line 4: a key outside the steps"},
    {"KeyOfNoKind", oneReplay(kReplayLine + kName + "k 3X\r\n"), "", "line 4: a malformed key"},
    {"KeyCodeTooLarge", oneReplay(kReplayLine + kName + "k 3#256\r\n"), "", "line 4: a malformed key"},
    {"KeyWithASign", oneReplay(kReplayLine + kName + "k +3U\r\n"), "", "line 4: a malformed key"},
    {"SecondNotANumber", oneReplay(kReplayLine + kName + "s 17x\r\n"), "", "line 4: a malformed second"},
    {"SecondOutOfRange", oneReplay(kReplayLine + kName + "s 1000000000000 1\r\n"), "", "line 4: a second out of range"},
    {"MoreSecondsThanSteps", oneReplay("replay 1 27 9 2\r\n" + kName + "s 1 1 1\r\n"), "",
     "line 4: more seconds than steps"},
    {"ResumesOutOfOrder", oneReplay(kReplayLine + kName + "j 9 72\r\nj 8 72\r\n"), "", "line 5: resumes out of order"},
    {"ResumeAtStepZero", oneReplay(kReplayLine + kName + "j 0 72\r\n"), "", "line 4: a malformed resume"},
    {"LineOfNoKind", oneReplay(kReplayLine + kName + "x 1\r\n"), "", "line 4: a line of no known kind"},
    {"LineTooLong", oneReplay(kReplayLine + kName + "k" + std::string(40, ' ') + "1U" + std::string(40, ' ') + "\r\n"),
     "", "line 4: a line too long"},
    {"LineOf100000Characters", oneReplay(kReplayLine + kName + std::string(100000, '9') + "\r\n"), "",
     "line 4: a line too long"},
    {"EndWithoutItsHash", oneReplay(kReplayLine + kName + "end 1 1\r\n"), "", "line 4: a malformed end line"},
    {"ChangedByHand", withEnd(sample(), "", "k 0R\r\n"), "", "line 9: a game that does not match its end line"},
};

class BadReplayFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadReplayFile, IsRefusedCleanly) {
    const BadFile& bad = GetParam();
    const replay::ReadFile read = replay::read(bad.bytes);
    EXPECT_EQ(read.error, bad.fileError);
    if (bad.fileError.empty()) {
        ASSERT_FALSE(read.replays.empty());
        EXPECT_EQ(read.replays[0].error, bad.replayError);
    } else {
        EXPECT_TRUE(read.replays.empty());
    }
}

std::string badName(const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; }
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.name; }
INSTANTIATE_TEST_SUITE_P(Cases, BadReplayFile, ::testing::ValuesIn(kBadFiles), badName);

// A bad replay does not spoil the next one.
TEST(ReplayFile, ReadsOnAfterABadReplay) {
    const std::string text = kHeader + "replay 1 27 0 120\r\nname 1\r\nk 1U\r\nend\r\n" + replay::encode(sample());
    const replay::ReadFile read = replay::read(text);
    ASSERT_EQ(read.replays.size(), 2u);
    EXPECT_NE(read.replays[0].error, "");
    EXPECT_EQ(read.replays[1].error, "");
    EXPECT_TRUE(read.replays[1].replay == sample());
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The game, not the name or the result, makes the hash.
TEST(Sha256, OfTheGameAlone) {
    replay::Replay r = sample();
    const std::string hash = replay::gameSha256(r);
    r.name[0] = 'X';
    r.score = 1;
    EXPECT_EQ(replay::gameSha256(r), hash);
    r.seconds[2] += 1;
    EXPECT_NE(replay::gameSha256(r), hash);
    r = sample();
    r.keys[3].code = 'b';
    EXPECT_NE(replay::gameSha256(r), hash);
    r = sample();
    r.level = 8;
    EXPECT_NE(replay::gameSha256(r), hash);
}

class KeptReplays : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        answerEveryKeyWith(key("Esc"));
        owner_ = std::make_unique<highScore>();
        game_ = *testing_support::playRecorded(9, testing_support::greedySteering(3, 0)).replay;
        install();
    }

    highScore& table() { return *owner_; }

    // A game that proves, entered at the entry under its name: a save keeps
    // only such.
    replay::Replay of(int entry) {
        replay::Replay r = game_;
        std::memcpy(r.name.data(), table().nimet[entry], 8);
        table().tulokset[entry] = r.score;
        table().vaikeudet[entry] = r.level;
        table().ruoat[entry] = r.score / r.level;
        return r;
    }

private:
    std::unique_ptr<highScore> owner_;
    replay::Replay game_;
};

// Each entry takes the first replay that belongs to it and is not taken,
// in table order; replays of no entry are dropped.
TEST_F(KeptReplays, InTableOrder) {
    of(3);
    std::memcpy(table().nimet[4], table().nimet[3], 8);
    table().tulokset[4] = table().tulokset[3];
    replay::Replay stranger = of(0);
    stranger.name[0] = 'Z';
    replay::Replay third = of(3);
    third.steps = 77;
    replay::Replay fourth = of(3);
    fourth.steps = 78;
    const std::vector<replay::Replay> kept = replay::keepMatching(table(), {stranger, of(7), third, fourth, of(0)});
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_TRUE(kept[0] == of(0));
    EXPECT_EQ(kept[1].steps, 77);
    EXPECT_EQ(kept[2].steps, 78);
    EXPECT_TRUE(kept[3] == of(7));
}

// The game's own replays and the folder's, which a second save reads back,
// are copies of one game: it backs one of two equal entries, not both.
TEST_F(KeptReplays, OneGameForOneOfTwoEqualEntries) {
    of(3);
    std::memcpy(table().nimet[4], table().nimet[3], 8);
    table().tulokset[4] = table().tulokset[3];
    table().vaikeudet[4] = table().vaikeudet[3];
    table().ruoat[4] = table().ruoat[3];
    table().replays = {of(3)};
    for (const char* save : {"first", "second"}) {
        saveScores(table());
        EXPECT_EQ(readFile("data01.rpl"), replay::encodeFile({of(3)})) << save << " save";
        EXPECT_EQ(table().replays.size(), 1u) << save << " save";
    }
    replay::Replay other = of(3);
    other.steps = 78;
    EXPECT_EQ(replay::keepMatching(table(), {of(3), of(3), other}).size(), 2u) << "two games for the two";
}

// A replay that would take the file past its size is left out; the result stays.
TEST_F(KeptReplays, WithinTheFileBounds) {
    std::vector<replay::Replay> candidates;
    for (int entry = 0; entry < 10; ++entry) {
        replay::Replay r = of(entry);
        r.steps = 100000;
        r.keys.clear();
        for (int i = 1; i <= 6000; ++i) r.keys.push_back({i * 10, kUp});
        candidates.push_back(r);
    }
    const std::vector<replay::Replay> kept = replay::keepMatching(table(), candidates);
    EXPECT_LT(kept.size(), candidates.size());
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LE(replay::encodeFile(kept).size(), replay::kMaxFileBytes);
}

// The file is written with data01.dat; no file is made where there is
// nothing to keep, one that is there is emptied of what no longer belongs.
TEST_F(KeptReplays, WrittenWithTheTable) {
    of(2);
    table().replays.clear();
    saveScores(table());
    EXPECT_FALSE(std::filesystem::exists("data01.rpl"));

    table().replays = {of(2)};
    saveScores(table());
    EXPECT_EQ(readFile("data01.rpl"), replay::encodeFile({of(2)}));
    highScore again;
    ASSERT_EQ(again.replays.size(), 1u);
    EXPECT_TRUE(again.replays[0] == of(2));

    // Another game's table on disk that no longer has the entry.
    table().nimet[2][0] = 'Q';
    tallenna(table());
    saveScores(table());
    EXPECT_EQ(readFile("data01.rpl"), kHeader);
}

// A replay that does not prove is not kept, neither the game's own nor one
// another game wrote, and an entry takes the next candidate that proves.
TEST_F(KeptReplays, OnlyThoseThatProve) {
    replay::Replay astray = of(2);
    ++astray.keys[0].step;
    replay::Replay written = of(5);
    written.seconds[0] += 1;
    writeFile("data01.rpl", replay::encodeFile({written}));
    table().replays = {astray, of(2)};
    saveScores(table());
    EXPECT_EQ(readFile("data01.rpl"), replay::encodeFile({of(2)}));
    ASSERT_EQ(table().replays.size(), 1u);
    EXPECT_TRUE(table().replays[0] == of(2));
}

// A new game's replay is named as its result is entered, and comes first.
TEST_F(KeptReplays, TheNewGameTakesItsName) {
    table().replays = {of(5)};
    table().newGame = of(1);
    nameNewGame(table(), "Uusi    ");
    EXPECT_FALSE(table().newGame);
    ASSERT_EQ(table().replays.size(), 2u);
    EXPECT_EQ(std::string(table().replays[0].name.data(), 8), "Uusi    ");
}

// The quiet reader of the table: what the game writes it reads; an altered
// or short file gives no table().
TEST_F(KeptReplays, TheTableReadQuietly) {
    tallenna(table());
    std::string error;
    const std::optional<replay::Entries> entries = replay::readTable(readFile("data01.dat"), error);
    ASSERT_TRUE(entries) << error;
    EXPECT_EQ(std::memcmp((*entries)[3].name.data(), table().nimet[3], 8), 0);
    EXPECT_EQ((*entries)[3].score, table().tulokset[3]);
    EXPECT_EQ((*entries)[9].level, table().vaikeudet[9]);

    std::string altered = readFile("data01.dat");
    altered.replace(0, altered.find('\r'), "55555");
    EXPECT_FALSE(replay::readTable(altered, error));
    EXPECT_EQ(error, "the table fails the game's check");
    EXPECT_FALSE(replay::readTable("1\r\n2\r\n", error));
    EXPECT_EQ(error, "the table has too few lines");
    EXPECT_FALSE(replay::readTable(std::string(65 * 1024, '1'), error));
}

}  // namespace

namespace {

// The recorder keeps what it passes on from the machine, in room of its own:
// a game that needs more than that room, or more steps than a replay may
// have, leaves no replay; the next game starts afresh.
class Recording : public testing_support::ScreenTest {};

TEST_F(Recording, KeepsWhatTheGameReadsWithinItsRoom) {
    replay::Recorder recorder;
    recorder.start(4);
    recorder.stepStarts();
    headless::queueExtended(kUp);
    headless::queueCharacter('q');
    EXPECT_TRUE(recorder.keyWaiting());
    EXPECT_EQ(recorder.readKey(), kUp);
    EXPECT_EQ(recorder.readKey(), 'q');
    EXPECT_FALSE(recorder.keyWaiting());
    const std::int64_t second = recorder.second();
    EXPECT_EQ(second, platform::wallClockSeconds());
    recorder.stepStarts();
    // A resume drops what was typed ahead and waits for its key.
    headless::queueCharacter('z');
    press({testing_support::key("Esc")});
    EXPECT_EQ(recorder.resumeKey(), 27);
    GameState end;
    end.pisteet = 4;
    end.ruokax = 3;
    end.ruokay = 5;
    const std::optional<replay::Replay> kept = recorder.finish(end);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->level, 4);
    EXPECT_EQ(kept->steps, 2);
    EXPECT_EQ(kept->score, 4);
    EXPECT_EQ(kept->keys, (std::vector<replay::Key>{{1, kUp}, {1, 'q'}}));
    EXPECT_EQ(kept->seconds, std::vector<std::int64_t>{second});
    EXPECT_EQ(kept->resumes, (std::vector<replay::Key>{{2, 27}}));
    EXPECT_EQ(kept->foodX, 3);
    EXPECT_EQ(kept->foodY, 5);

    for (int i = 0; i < 40000; ++i) {
        headless::queueCharacter('k');
        recorder.readKey();
    }
    EXPECT_FALSE(recorder.finish(end)) << "a game past the room kept a replay";
    recorder.start(4);
    for (int i = 0; i <= replay::kMaxSteps; ++i) recorder.stepStarts();
    EXPECT_FALSE(recorder.finish(end)) << "a game of too many steps kept a replay";
    recorder.start(4);
    recorder.stepStarts();
    EXPECT_TRUE(recorder.finish(end));
}

}  // namespace
