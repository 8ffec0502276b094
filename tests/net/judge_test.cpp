// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The judge as the server uses it: sent bytes in, a child of this very
// program started on them, the verdict out. The files are made by the game's
// own writers where the game writes such files, and broken from there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/pcx_writer.h"
#include "game/kiru.h"
#include "game/state.h"
#include "net/judge.h"
#include "platform/keycodes.h"
#include "protocol/protocol.h"
#include "scores/highscore.h"
#include "scores/paraskiru.h"
#include "scores/proof.h"
#include "scores/replay.h"
#include "support/game_test.h"
#include "support/recorded_game.h"

namespace {

using net::JudgedResults;
using Status = JudgedResults::Status;
using testing_support::readFile;
using testing_support::writeFile;

const std::string kJudge = DODIRUDA_JUDGE_PROGRAM;
// The test program as a judge that misbehaves (judge_main.cpp).
const std::string kSelf = "/proc/self/exe";

// Makes a net::Judge for this one call, so no queue or running judgement carries over from one
// call to the next. A nullopt means the file was not sent, which is not the same as an empty
// string: an empty kiru.dat is refused as unreadable, while a missing one is fine.
JudgedResults judgeResults(const std::string& table, const std::optional<std::string>& worm,
                           const std::optional<std::string>& replays, const std::string& program = kJudge) {
    return net::Judge(program).results({table, worm, replays});
}

// The shell's counterpart of judgeResults, likewise with a judge of its own for each call. Without
// colours the preview is expected in the game's default scheme; with colours that do not read, the
// whole shell is refused.
net::JudgedShell judgeShell(const std::string& pcx, const std::optional<std::string>& colours,
                            const std::string& program = kJudge) {
    return net::Judge(program).shell({pcx, colours});
}

bool taken(const net::JudgedShell& shell) { return shell.status == net::JudgedShell::Status::Ok; }

// Opened as binary so that line ends and bytes above 0x7F arrive as they are stored. A file that
// does not open is reported as a failure but does not stop the test, which goes on with an empty
// string.
std::string corpus(const std::string& path) {
    std::ifstream file(std::string(DODIRUDA_TESTS_DIR) + "/fuzz/corpus/" + path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Each line ends in CR and LF, the line end the game's files use, so lines("0", 3) is nine bytes.
// The tests use it both for files one line off the right length and for files of 64,000 lines.
std::string lines(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line + "\r\n";
    return text;
}

// A decoded PNG as the game's writer makes them: 8-bit RGB, rows unfiltered.
struct Picture {
    // The pixels are held row by row from the top, three bytes each, so a whole picture has width
    // x height x 3 bytes in rgb.
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    // There is no bounds check, so x and y must lie inside the picture. In a picture 162 wide, the
    // pixel 1, 2 starts at byte (2 x 162 + 1) x 3 = 975.
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Reads the big-endian numbers that PNG uses: the bytes 00 00 01 40 give 320. The cast to unsigned
// char matters where char is signed, since a byte such as 0x80 would otherwise spread its sign
// over the higher bits. The caller must make sure that the four bytes are there.
std::uint32_t be32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// Walks the chunks after the 8-byte signature, takes the size from IHDR and gathers the data of
// the IDAT chunks, then unpacks the rows. It reads just the kind of PNG the judge is expected to
// make; what it cannot read gives nullopt, which the tests assert against. Checksums, bit depth
// and colour type are not looked at.
std::optional<Picture> decodePng(const std::string& png) {
    if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
    Picture picture;
    std::string packed;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        // A chunk is four bytes of length, four of type, the data and four of checksum, hence 12
        // more than its length. A chunk that claims more than the file holds ends the decoding
        // here, before its data is copied.
        if (at + 12 + length > png.size()) return std::nullopt;
        if (type == "IHDR") {
            picture.width = static_cast<int>(be32(png, at + 8));
            picture.height = static_cast<int>(be32(png, at + 12));
        } else if (type == "IDAT") {
            // The compressed stream may be split over several IDAT chunks at any byte, so the
            // parts are joined first and unpacked once as a whole.
            packed += png.substr(at + 8, length);
        }
        at += 12 + length;
    }
    // Each row of a PNG starts with one byte that names its filter, followed by three bytes a
    // pixel. A row of the 320 wide preview is thus 961 bytes, and one of the 162 wide worm picture
    // 487.
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3 + 1;
    std::vector<std::uint8_t> raw(row * picture.height);
    uLongf size = raw.size();
    // uncompress puts the number of bytes it wrote into size. Data too long for the buffer makes
    // the call itself fail; data too short succeeds, and shows only in the comparison of the
    // sizes.
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
        size != raw.size()) {
        return std::nullopt;
    }
    for (int y = 0; y < picture.height; ++y) {
        // Filter 0 means that the row's bytes are the pixels themselves. Any other filter would
        // need the neighbouring bytes to undo it, so such a picture is refused rather than decoded
        // wrongly.
        if (raw[y * row] != 0) return std::nullopt;
        picture.rgb.insert(picture.rgb.end(), raw.begin() + y * row + 1, raw.begin() + (y + 1) * row);
    }
    return picture;
}

// A palette component as the display shows it.
int shown(int component6) { return component6 << 2 | component6 >> 4; }

// The fixture for tests that make files with the game's own code and hand their bytes to the
// judge. Its static helpers write the game's files under their fixed names in the current folder,
// read them back and remove them, so two of these helpers must not run at the same time.
class JudgeTest : public testing_support::GameTest {
protected:
    // The base's set-up comes first, because the temporary folder is made inside dir, which
    // belongs to the base. TMPDIR is changed before a test can start a judge.
    void SetUp() override {
        GameTest::SetUp();
        // The judge's folders go here, so that one left behind shows.
        temporary = dir / "tmp";
        std::filesystem::create_directory(temporary);
        const char* before = std::getenv("TMPDIR");
        // The value is copied at once, since the pointer from getenv may no longer hold after the
        // setenv below. A nullopt records that the variable was not set, so that TearDown can
        // unset it rather than leave it empty.
        previousTmpdir_ = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("TMPDIR", temporary.c_str(), 1);
        closingNotices();
    }

    // Time passes in every wait, and a notice waiting for a key gets Enter.
    static void closingNotices() {
        // The driver is called whenever the game's code waits. Enter is queued for a wait for a
        // key; for any other wait the clock moves on a tick, so that waits on time come to their
        // end without real time passing.
        headless::setDriver([](headless::Wait wait) {
            if (wait == headless::Wait::Key) {
                headless::queueCharacter(platform::key::kEnter);
            } else {
                headless::advanceTick();
            }
        });
    }
    void TearDown() override {
        // Checked for every test while the folder still stands. A test that puts folders there
        // itself must remove them before it ends, as the one about folders of judges that no
        // longer run does.
        EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "a judge's folder was left behind";
        if (previousTmpdir_) {
            ::setenv("TMPDIR", previousTmpdir_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        ::unsetenv("DODIRUDA_JUDGE_TEST_CHILD");
        // The base's tear-down comes last, after the environment is back as it was. The variable
        // that names the misbehaviour is unset here for all tests, so a test may set it and leave
        // it.
        GameTest::TearDown();
    }

    // data01.dat as the game writes it: the default table, as a start
    // without the file makes it, with the change applied.
    static std::string scoreFile(const std::function<void(highScore&)>& change = [](highScore&) {}) {
        // A data01.dat left from before would keep the table from being the default one, so it is
        // removed before the table is made. The change is applied before the writer runs, so a
        // field altered by hand goes into the file like any other. The file is removed again once
        // its bytes are read.
        std::filesystem::remove("data01.dat");
        highScore table;
        change(table);
        tallenna(table);
        std::string bytes = readFile("data01.dat");
        std::filesystem::remove("data01.dat");
        return bytes;
    }

    // A result entered at place 1-10 as the game enters one.
    static void enter(highScore& table, int place, const char* name8, int score, int level) {
        // The name must have at least eight bytes, padded with spaces where it is shorter; the
        // terminator is added here, since a replay's name is passed as its bare eight bytes.
        // Places count from 1 for the reader of a test and from 0 for enterAt: place 4 becomes 3.
        char name[9];
        std::memcpy(name, name8, 8);
        name[8] = '\0';
        enterAt(table, place - 1, name, score, level);
    }

    // A table with two players above the default entries.
    static std::string twoPlayers() {
        // Both scores are whole multiples of their levels, 500 = 5 x 100 and 99 = 9 x 11, as the
        // tamper check needs. The names hold bytes outside ASCII and a control character, so each
        // test that uses this table also carries such names through the judge.
        return scoreFile([](highScore& t) {
            enter(t, 1, "Ann\x84    ", 500, 5);
            enter(t, 2, "B\x94rje\x01  ", 99, 9);
        });
    }

    // kiru.dat as the game writes it.
    static std::string bestWormFile(const kiruluokka& worm) {
        // Works as scoreFile does, for kiru.dat: the game's writer makes the file, its bytes are
        // kept and the file is removed from the folder again.
        tallennakiru(worm);
        std::string bytes = readFile("kiru.dat");
        std::filesystem::remove("kiru.dat");
        return bytes;
    }

    // A game played at level 9 as the main loop plays it and recorded as the
    // game records it: the worm steered round a cycle of the field until it
    // has eaten `foods`, then straight on into a wall.
    struct Played {
        // The replay is what gets sent. The end is the state of the same game after its last step,
        // against which the judge's picture of the worm and the food is compared.
        replay::Replay replay;
        GameState end;
    };
    static Played play(int foods, const char* name8) {
        testing_support::Steering toTheFood;
        // Asked for keys with the state of the game, it steers only while the score is below the
        // goal. Each food at level 9 gives 9 points, so with foods = 5 the steering stops at 45. A
        // key is given only when the wanted direction differs from the present one, so that the
        // replay holds just the turns.
        toTheFood.keys = [foods](int, const GameState& game) -> std::vector<testing_support::Key> {
            const int wanted = testing_support::cycleDirection(game.worm.x[0], game.worm.y[0]);
            if (game.pisteet >= 9 * foods || wanted == game.suunta) return {};
            return {testing_support::directionKey(wanted)};
        };
        testing_support::RecordedGame recorded = testing_support::playRecorded(9, toTheFood);
        // Sets this fixture's driver again after the recorded game, so that what the test runs
        // next in this process meets its waits and not those of the game just played.
        closingNotices();
        Played played;
        played.end = recorded.end;
        // An ASSERT cannot be used in a function that returns a value, so a missing replay is
        // reported here and the copy below is guarded. The caller then gets an empty replay under
        // a test that has already failed.
        EXPECT_TRUE(recorded.replay);
        if (recorded.replay) played.replay = *recorded.replay;
        // The name is written into the replay after the game is over. It takes no part in the
        // game's hash or identity, as the test of the renamed copy shows, so one played game can
        // serve under several names.
        std::memcpy(played.replay.name.data(), name8, 8);
        // At least, not exactly: on its last straight run to the wall the worm may still come upon
        // a food and score 9 more.
        EXPECT_GE(played.end.pisteet, 9 * foods);
        return played;
    }

    // data01.dat with the played games entered where their scores belong.
    static std::string tableWith(const std::vector<const replay::Replay*>& games) {
        // The games are entered in the order given, each at the place its score earns in the table
        // as it stands by then. The scores and levels come from the replays, so a forged replay
        // gets an entry that agrees with it.
        return scoreFile([&games](highScore& t) {
            for (const replay::Replay* g : games) {
                const int place = placeFor(t, g->score);
                EXPECT_GE(place, 0) << "a game of " << g->score << " does not qualify";
                // placeFor counts from 0 and is negative for a score that does not qualify. The
                // expectation above does not stop the test, so without this line such a game would
                // be entered at an index before the table.
                if (place < 0) continue;
                enter(t, place + 1, g->name.data(), g->score, g->level);
            }
        });
    }

    std::filesystem::path temporary;

private:
    std::optional<std::string> previousTmpdir_;
};

// What comes of each kind of sent folder.
struct FolderCase {
    // The files are given as functions, not as bytes, so that each is made when its case comes up
    // and a failure in making it is reported under that case's name. An error left empty belongs
    // to a case that is expected to pass.
    const char* what;
    std::function<std::string()> scoreFile;
    std::function<std::optional<std::string>()> bestWorm;
    Status expected;
    std::string error = "";
};

std::optional<std::string> none() { return std::nullopt; }

std::string newGameWorm() { return corpus("bestworm/new_game.dat"); }

TEST_F(JudgeTest, EachKindOfSentFolderGetsItsStatus) {
    // The tamper check wants each score to be its level times its pieces, so changing just one of
    // the three breaks it. A worm needs exactly 2 x kWithEnd lines, each ending in CR and LF and
    // holding a number that fits an int. The bad worms break one of these rules at a time: one
    // line less, one more, bare line feeds, a word, or 2147483648, which is one past the largest
    // 32-bit int.
    const std::vector<FolderCase> cases = {
        {"the default table", [] { return scoreFile(); }, none, Status::Ok},
        {"a table with players", twoPlayers, none, Status::Ok},
        {"names edited by hand, which the check leaves alone", [] { return corpus("scores/edited_names.dat"); }, none,
         Status::Ok},
        {"a score raised without its pieces", [] { return scoreFile([](highScore& t) { t.tulokset[3] += 9; }); }, none,
         Status::TableRefused, "data01.dat fails the game's tamper check."},
        {"a level changed", [] { return scoreFile([](highScore& t) { t.vaikeudet[0] = 8; }); }, none,
         Status::TableRefused, "data01.dat fails the game's tamper check."},
        {"a table cut short",
         [] {
             const std::string whole = twoPlayers();
             return whole.substr(0, whole.size() / 2);
         },
         none, Status::TableRefused, "data01.dat fails the game's tamper check."},
        {"an empty file", [] { return std::string(); }, none, Status::TableRefused,
         "data01.dat fails the game's tamper check."},
        {"more lines than the line table holds", [] { return lines("0", 64000); }, none, Status::TableRefused,
         "data01.dat has more lines than the game reads."},
        {"a megabyte on one line", [] { return std::string(1 << 20, '7'); }, none, Status::TableRefused,
         "data01.dat fails the game's tamper check."},
        // Every value reads as 0, and 0 = 0 x 0 passes the game's check.
        {"the line table at capacity, every line empty", [] { return corpus("linetab/at_capacity.txt"); }, none,
         Status::Ok},
        {"a binary file", [] { return std::string(4096, '\xff'); }, none, Status::TableRefused,
         "data01.dat fails the game's tamper check."},
        {"a worm as the game writes it", [] { return scoreFile(); }, newGameWorm, Status::Ok},
        {"the longest worm", [] { return scoreFile(); }, [] { return corpus("bestworm/long_worm.dat"); }, Status::Ok},
        {"a worm a line short", [] { return scoreFile(); },
         [] { return std::optional<std::string>(lines("3", 2 * kiruluokka::kWithEnd - 1)); }, Status::KiruUnreadable,
         "kiru.dat is not a worm as the game writes it."},
        {"a worm a line long", [] { return scoreFile(); },
         [] { return std::optional<std::string>(newGameWorm() + "0\r\n"); }, Status::KiruUnreadable,
         "kiru.dat is not a worm as the game writes it."},
        {"a worm with bare line feeds", [] { return scoreFile(); },
         [] { return std::optional<std::string>(std::string(2 * kiruluokka::kWithEnd, '\n')); }, Status::KiruUnreadable,
         "kiru.dat is not a worm as the game writes it."},
        {"a worm with a word in it", [] { return scoreFile(); },
         [] { return std::optional<std::string>("head\r\n" + lines("0", 2 * kiruluokka::kWithEnd - 1)); },
         Status::KiruUnreadable, "kiru.dat is not a worm as the game writes it."},
        {"a worm out of an int's range", [] { return scoreFile(); },
         [] { return std::optional<std::string>("2147483648\r\n" + lines("0", 2 * kiruluokka::kWithEnd - 1)); },
         Status::KiruUnreadable, "kiru.dat is not a worm as the game writes it."},
        {"an empty worm file", [] { return scoreFile(); }, [] { return std::optional<std::string>(""); },
         Status::KiruUnreadable, "kiru.dat is not a worm as the game writes it."},
        {"a worm of more lines than the line table holds", [] { return scoreFile(); },
         [] { return std::optional<std::string>(lines("2", 64000)); }, Status::KiruUnreadable,
         "kiru.dat is not a worm as the game writes it."},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string table = c.scoreFile();
        const std::optional<std::string> worm = c.bestWorm();
        const JudgedResults results = judgeResults(table, worm, std::nullopt);
        EXPECT_EQ(results.status, c.expected) << results.error;
        // The message is compared whole, so rewording one in the judge means changing it here too.
        // The check of the table also covers the order of things: a refused send must not carry
        // entries that were read before the refusal.
        EXPECT_EQ(results.error, c.error);
        if (c.expected != Status::Ok) {
            EXPECT_TRUE(results.entries.empty());
        }
    }
}

TEST_F(JudgeTest, ListsThePlayersEntriesAndSkipsTheDefaultOnesWhereverTheyStand) {
    // An entry counts as a default one by its contents, not by its place, so the judge must
    // compare more than the name and the row. Places in the answer are those of the table: the
    // second player found is at place 3, although it is second in the list.
    const std::string table = scoreFile([](highScore& t) {
        enter(t, 1, "Ann\x84    ", 500, 5);
        // An entry named like a default one but with a score of its own is a player's.
        enter(t, 3, "Vorkki0 ", 27, 9);
        // The default entries moved down a place, and one of them twice over.
        std::memcpy(t.nimet[9], "Vorkki2 ", 9);
        // 72 is level 9 times 8 pieces, so the row written by hand passes the tamper check. All
        // three numbers have to be set together, or the whole table would be refused.
        t.tulokset[9] = 72;
        t.vaikeudet[9] = 9;
        t.ruoat[9] = 8;
    });
    const JudgedResults results = judgeResults(table, std::nullopt, std::nullopt);
    ASSERT_EQ(results.status, Status::Ok) << results.error;
    ASSERT_EQ(results.entries.size(), 2u);
    EXPECT_EQ(results.entries[0].place, 1);
    EXPECT_EQ(results.entries[0].nameBytes, "Ann\x84    ");
    EXPECT_EQ(results.entries[0].score, 500);
    EXPECT_EQ(results.entries[0].level, 5);
    EXPECT_EQ(results.entries[1].place, 3);
    EXPECT_EQ(results.entries[1].nameBytes, "Vorkki0 ");
    EXPECT_EQ(results.entries[1].score, 27);
    // Without a replay nothing can be proven, so the entry is listed with the reason, and the
    // fields that come from a replay stay empty.
    for (const net::JudgedEntry& entry : results.entries) {
        EXPECT_FALSE(entry.verified);
        EXPECT_EQ(entry.why, "no replay");
        EXPECT_TRUE(entry.gameSha256.empty());
        EXPECT_TRUE(entry.replay.empty());
        EXPECT_TRUE(entry.wormPng.empty()) << "no kiru.dat was sent";
    }
}

TEST_F(JudgeTest, NameBytesKeepEveryByteTheScoreFileHolds) {
    const std::string table = scoreFile([](highScore& t) { enter(t, 1, "\x81\x8e\xe1\xfe\x01\x7f\x80\xff", 800, 8); });
    const JudgedResults results = judgeResults(table, std::nullopt, std::nullopt);
    ASSERT_EQ(results.status, Status::Ok) << results.error;
    ASSERT_EQ(results.entries.size(), 1u);
    EXPECT_EQ(results.entries[0].nameBytes, std::string("\x81\x8e\xe1\xfe\x01\x7f\x80\xff", 8));
}

// Only a proven game's worm is drawn: an unverified first place, with a
// kiru.dat as the game writes it, keeps none, and kiru.dat is taken.
TEST_F(JudgeTest, AnUnverifiedFirstPlaceKeepsNoWorm) {
    // Eight neighbouring cells with a bend at 6, 5, so the file holds a believable worm. The
    // missing picture then follows from the missing proof, not from a kiru.dat that does not read.
    kiruluokka worm;
    const int cells[][2] = {{10, 5}, {9, 5}, {8, 5}, {7, 5}, {6, 5}, {6, 6}, {6, 7}, {6, 8}};
    for (int i = 0; i < 8; ++i) {
        worm.x[i] = cells[i][0];
        worm.y[i] = cells[i][1];
    }
    const JudgedResults results = judgeResults(twoPlayers(), bestWormFile(worm), std::nullopt);
    ASSERT_EQ(results.status, Status::Ok) << results.error;
    ASSERT_EQ(results.entries.size(), 2u);
    for (const net::JudgedEntry& entry : results.entries) {
        EXPECT_FALSE(entry.verified);
        EXPECT_TRUE(entry.wormPng.empty());
    }
}

TEST_F(JudgeTest, NoWormWhenTheFirstPlaceIsTheDefaultTables) {
    // Ann stands at place 4 with 70 = 7 x 10, so the first three places stay default entries. The
    // worm that is sent must not be given to her just because hers is the first entry in the
    // answer.
    const std::string table = scoreFile([](highScore& t) { enter(t, 4, "Ann\x84    ", 70, 7); });
    const JudgedResults results = judgeResults(table, newGameWorm(), std::nullopt);
    ASSERT_EQ(results.status, Status::Ok) << results.error;
    ASSERT_EQ(results.entries.size(), 1u);
    EXPECT_EQ(results.entries[0].place, 4);
    EXPECT_TRUE(results.entries[0].wormPng.empty());
}

TEST_F(JudgeTest, AResultIsVerifiedWhenItsReplayProvesIt) {
    // Two games with different goals, at least 45 and at least 36 points, give the table two
    // entries to be matched with two replays. Only Ann's worm goes into kiru.dat.
    const Played ann = play(5, "Ann     ");
    const Played bo = play(4, "Bo      ");
    const std::string table = tableWith({&ann.replay, &bo.replay});
    const std::string replays = replay::encodeFile({ann.replay, bo.replay});
    const JudgedResults results = judgeResults(table, bestWormFile(ann.end.worm), replays);
    ASSERT_EQ(results.status, Status::Ok) << results.error;
    ASSERT_EQ(results.entries.size(), 2u);
    for (const net::JudgedEntry& entry : results.entries) {
        SCOPED_TRACE(entry.nameBytes);
        // The entry is paired with its game by name, so the loop does not depend on the order of
        // the entries in the answer.
        const replay::Replay& game = entry.nameBytes == "Ann     " ? ann.replay : bo.replay;
        EXPECT_TRUE(entry.verified) << entry.why;
        EXPECT_EQ(entry.why, "");
        EXPECT_EQ(entry.score, game.score);
        EXPECT_EQ(entry.gameSha256, replay::gameSha256(game));
        // The games played above have left their marks on the headless platform, so it is reset
        // before the replay is proven in this process. The identity comes only from a proof, and
        // this one is the yardstick for the identity that the judge's child worked out on its own.
        headless::reset();
        const replay::Proofs alone = replay::prove(replay::encodeFile({game}));
        ASSERT_EQ(alone.replays.size(), 1u);
        EXPECT_EQ(entry.identity, alone.replays[0].identity);
        EXPECT_FALSE(entry.identity.empty());
        EXPECT_EQ(entry.replay, replay::encode(game));
        // Bo's entry must have a picture too, although kiru.dat holds Ann's worm: it comes from
        // the proof of Bo's own replay.
        EXPECT_FALSE(entry.wormPng.empty());
    }
    // The worm as it lay after the last step, the food where it ended: the
    // play field and its frame, from 78, 54 of the screen.
    const std::optional<Picture> picture = decodePng(results.entries[0].wormPng);
    ASSERT_TRUE(picture);
    // The picture covers the screen from 78 to 239 across and from 54 to 143 down. onField takes
    // screen positions and moves them by that corner, so 78, 54 is the picture's pixel 0, 0.
    EXPECT_EQ(picture->width, 162);
    EXPECT_EQ(picture->height, 90);
    const auto onField = [&](int x, int y) { return picture->at(x - 78, y - 54); };
    // Palette components have 6 bits and are widened to 8: 60 becomes 240 + 3 = 243 and 63 becomes
    // 252 + 3 = 255. The colour looked for is thus 243, 243, 255.
    const std::array<int, 3> light = {shown(60), shown(60), shown(63)};
    // The worm's array has a fixed size, and a segment at 0, 0 marks the end of the part in use.
    // Each segment is probed one pixel in from the corner of its cell.
    for (int s = 0; s < kiruluokka::kMaxLength && (ann.end.worm.x[s] != 0 || ann.end.worm.y[s] != 0); ++s) {
        EXPECT_EQ(onField(cellX(ann.end.worm.x[s]) + 1, cellY(ann.end.worm.y[s]) + 1), light) << "segment " << s;
    }
    EXPECT_EQ(onField(cellX(ann.end.ruokax) + 2, cellY(ann.end.ruokay)), light) << "the food";
    EXPECT_EQ(onField(78, 54), light) << "the frame's corner";
}

TEST_F(JudgeTest, ARenamedCopyOfAReplayIsTheSameGame) {
    const Played ann = play(2, "Ann     ");
    // Only the name is changed, and the table is made from the copy, so the entry and its replay
    // agree and the result is verified. That the hash and the identity stay the same is what lets
    // the same game be recognised under another name.
    replay::Replay copy = ann.replay;
    std::memcpy(copy.name.data(), "Thief   ", 8);
    const JudgedResults original = judgeResults(tableWith({&ann.replay}), std::nullopt,
                                                replay::encodeFile({ann.replay}));
    const JudgedResults renamed = judgeResults(tableWith({&copy}), std::nullopt, replay::encodeFile({copy}));
    ASSERT_EQ(original.entries.size(), 1u);
    ASSERT_EQ(renamed.entries.size(), 1u);
    EXPECT_TRUE(renamed.entries[0].verified) << renamed.entries[0].why;
    EXPECT_EQ(renamed.entries[0].nameBytes, "Thief   ");
    EXPECT_EQ(renamed.entries[0].gameSha256, original.entries[0].gameSha256);
    EXPECT_EQ(renamed.entries[0].identity, original.entries[0].identity);
}

TEST_F(JudgeTest, AReplayThatDoesNotProveItsResultLeavesItUnverifiedWithTheReason) {
    // One good game is the base of all the cases, and each case alters a copy of it in a single
    // respect.
    const Played ann = play(2, "Ann     ");
    struct Case {
        const char* what;
        std::function<void(replay::Replay&)> change;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"a score the game does not make", [](replay::Replay& r) { r.score += 9; }, "a wrong score"},
        {"food seconds that go backwards", [](replay::Replay& r) { r.seconds.back() = r.seconds.front() - 1; },
         "backwards"},
        {"food seconds faster than the steps", [](replay::Replay& r) { r.seconds.back() += 1000; }, "faster"},
        {"a key the game did not read", [](replay::Replay& r) { r.keys.front().code = kDown; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        replay::Replay forged = ann.replay;
        c.change(forged);
        // The table is made from the forged replay, so entry and replay still match in name, score
        // and level, and the table passes its own check. The fault can then be found only by
        // judging the replay itself.
        const JudgedResults results = judgeResults(tableWith({&forged}), std::nullopt, replay::encodeFile({forged}));
        ASSERT_EQ(results.status, Status::Ok) << results.error;
        ASSERT_EQ(results.entries.size(), 1u);
        const net::JudgedEntry& entry = results.entries[0];
        EXPECT_FALSE(entry.verified);
        EXPECT_NE(entry.why, "");
        // The text is looked for anywhere in the reason. For the key case it is empty and matches
        // any reason, so there just the line above it counts, which wants some reason to be given.
        EXPECT_NE(entry.why.find(c.why), std::string::npos) << entry.why;
        // The hash is taken from the replay as sent and is told even when the proof fails, and so
        // is the replay's text. The identity needs a proof, so it stays empty.
        EXPECT_EQ(entry.gameSha256, replay::gameSha256(forged));
        EXPECT_TRUE(entry.identity.empty());
        EXPECT_EQ(entry.replay, replay::encode(forged));
        EXPECT_TRUE(entry.wormPng.empty()) << "no kiru.dat was sent, and the replay does not prove its worm";
    }
}

// A replay of a game no entry holds says nothing of the table, even a broken one.
TEST_F(JudgeTest, AnEntryWithoutItsReplayHasNone) {
    const Played ann = play(5, "Ann     ");
    const Played bo = play(4, "Bo      ");
    // Cy's game is not in the table and its score is forged as well. Ann's replay is left out of
    // the file. Ann must then read as having no replay at all, and Bo must be verified although
    // the broken replay comes before his.
    replay::Replay elsewhere = play(3, "Cy      ").replay;
    elsewhere.score += 9;
    const JudgedResults results = judgeResults(tableWith({&ann.replay, &bo.replay}), std::nullopt,
                                               replay::encodeFile({elsewhere, bo.replay}));
    ASSERT_EQ(results.status, Status::Ok) << results.error;
    ASSERT_EQ(results.entries.size(), 2u);
    EXPECT_FALSE(results.entries[0].verified);
    EXPECT_EQ(results.entries[0].why, "no replay");
    EXPECT_TRUE(results.entries[0].gameSha256.empty());
    EXPECT_TRUE(results.entries[1].verified) << results.entries[1].why;
}

// Only a file that is no replay file at all refuses the send; a replay of it
// that is malformed leaves its own entry unverified, or is ignored.
TEST_F(JudgeTest, AReplayFileThatDoesNotReadIsRefusedNamingTheLine) {
    const Played ann = play(2, "Ann     ");
    const std::string table = tableWith({&ann.replay});
    const std::string good = replay::encodeFile({ann.replay});
    // These files fail as a whole: no header, bytes that are not text, a line outside any replay,
    // too many lines, or too many bytes. The last two are bounds on the size of the file, whatever
    // its lines hold.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"words", "hello\r\nworld\r\n"},
        {"binary", std::string(1000, '\xff')},
        {"a line outside any replay", good + "stray\r\n"},
        {"more lines than the line table holds", lines("0", 64000)},
        {"larger than the game writes", good + std::string(130 * 1024, '\n')},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const JudgedResults results = judgeResults(table, std::nullopt, bytes);
        EXPECT_EQ(results.status, Status::ReplaysUnreadable) << results.error;
        // rfind with position 0 looks at the start of the text alone, so this asks whether the
        // message begins with these words. What follows them is the reader's own reason and
        // differs from case to case.
        EXPECT_EQ(results.error.rfind("data01.rpl cannot be read: ", 0), 0u) << results.error;
        EXPECT_TRUE(results.entries.empty());
    }
    const JudgedResults stray = judgeResults(table, std::nullopt, good + "stray\r\n");
    const std::size_t lineOfStray = static_cast<std::size_t>(std::count(good.begin(), good.end(), '\n')) + 1;
    EXPECT_NE(stray.error.find(std::to_string(lineOfStray)), std::string::npos) << stray.error;
}

TEST_F(JudgeTest, AMalformedReplayLeavesItsEntryUnverifiedAndTheOthersAreJudged) {
    const Played ann = play(4, "Ann     ");
    const Played bo = play(5, "Bo      ");
    const std::string table = tableWith({&ann.replay, &bo.replay});
    const std::string annText = replay::encode(ann.replay);
    const std::string boText = replay::encode(bo.replay);
    // Ann's replay without its end line, then Bo's whole.
    const std::string cut = annText.substr(0, annText.rfind("end"));
    // encode gives a single replay without the first line of the file, while encodeFile puts that
    // line in front. Encoding an empty list yields the header to set before the two texts that are
    // joined by hand.
    const std::string header = replay::encodeFile({}).substr(0, replay::encodeFile({}).find('\n') + 1);
    const JudgedResults results = judgeResults(table, std::nullopt, header + cut + boText);
    ASSERT_EQ(results.status, Status::Ok) << results.error;
    ASSERT_EQ(results.entries.size(), 2u);
    for (const net::JudgedEntry& entry : results.entries) {
        SCOPED_TRACE(entry.nameBytes);
        if (entry.nameBytes == "Ann     ") {
            EXPECT_FALSE(entry.verified);
            // Ann's replay has lost its end line, so the fault shows only where Bo's begins. The
            // reader has to pick up again there, or Bo's game would be lost with hers. No text is
            // kept for a replay that did not read.
            EXPECT_EQ(entry.why.rfind("malformed: line ", 0), 0u) << entry.why;
            EXPECT_TRUE(entry.replay.empty());
        } else {
            EXPECT_TRUE(entry.verified) << entry.why;
        }
    }
    // The malformed replay was still matched to Ann's entry and explained there, so it must not be
    // listed a second time as ignored.
    EXPECT_TRUE(results.ignored.empty());
}

TEST_F(JudgeTest, AReplayOfNoPlayersEntryIsIgnoredWithItsReason) {
    const Played ann = play(2, "Ann     ");
    replay::Replay elsewhere = play(3, "Cy      ").replay;
    replay::Replay broken = play(1, "Di      ").replay;
    broken.keys.clear();
    std::string brokenText = replay::encodeFile({broken});
    brokenText = brokenText.substr(0, brokenText.rfind("end"));
    // A replay of a default entry: Vorkki's first score.
    ScoreTable defaults;
    defaultTable(defaults);
    // Name, score and level are copied from the first row of the default table, so the replay does
    // match an entry there, but not a player's. That earns a reason of its own, different from the
    // one for a replay that matches nothing.
    replay::Replay ofDefault = ann.replay;
    std::memcpy(ofDefault.name.data(), defaults.nimet[0], 8);
    ofDefault.score = defaults.tulokset[0];
    ofDefault.level = defaults.vaikeudet[0];
    // The broken replay is appended without its own header line, since a file has just one. The
    // order is thus Cy, Ann, the default entry's and Di, and the ignored ones are numbers 1, 3 and
    // 4, counted from 1 over the whole file.
    const std::string file = replay::encodeFile({elsewhere, ann.replay, ofDefault}) +
                             brokenText.substr(brokenText.find('\n') + 1);
    const JudgedResults results = judgeResults(tableWith({&ann.replay}), std::nullopt, file);
    ASSERT_EQ(results.status, Status::Ok) << results.error;
    ASSERT_EQ(results.entries.size(), 1u);
    EXPECT_TRUE(results.entries[0].verified) << results.entries[0].why;
    ASSERT_EQ(results.ignored.size(), 3u);
    EXPECT_EQ(results.ignored[0].index, 1);
    EXPECT_EQ(results.ignored[0].nameBytes, "Cy      ");
    EXPECT_EQ(results.ignored[0].why, protocol::kWhyNoEntry);
    EXPECT_EQ(results.ignored[1].index, 3);
    EXPECT_EQ(results.ignored[1].why, protocol::kWhyDefaultEntry);
    EXPECT_EQ(results.ignored[2].index, 4);
    EXPECT_EQ(results.ignored[2].why.rfind("malformed: line ", 0), 0u) << results.ignored[2].why;
}

// Proving draws nothing, since no rule of the game reads a pixel: each
// replay of the fixtures proves as it does when every step is drawn, as a
// game on the screen draws it, to the same worm and food at the end.
TEST_F(JudgeTest, ProvingWithoutDrawingEndsAsTheDrawnGameEnds) {
    int proven = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(DODIRUDA_TESTS_DIR) + "/fuzz/corpus/replays")) {
        SCOPED_TRACE(file.path().filename().string());
        const std::string bytes = readFile(file.path().string());
        // Both ways of playing start from a reset platform, here and again before each drawn game,
        // so that nothing left by one game can bear on the next.
        headless::reset();
        const replay::Proofs proofs = replay::prove(bytes);
        const replay::ReadFile read = replay::read(bytes);
        ASSERT_EQ(proofs.error, read.error);
        if (!read.error.empty()) continue;
        ASSERT_EQ(proofs.replays.size(), read.replays.size());
        for (std::size_t i = 0; i < read.replays.size(); ++i) {
            // Two kinds are passed over: a replay that did not read, as there is nothing to play,
            // and one whose proof ended with a reason that begins with the words "more steps". All
            // the others are played again.
            if (!read.replays[i].error.empty() || proofs.replays[i].reason.find("more steps") == 0) continue;
            headless::reset();
            GameState game;
            replay::Playback playback(read.replays[i].replay);
            replay::startGame(game, read.replays[i].replay.level, &playback);
            // If the game were not drawn here either, the test would compare two runs of the same
            // kind and show nothing.
            ASSERT_TRUE(game.drawn);
            const bool ok = replay::playGame(game, playback);
            const replay::Proof& proof = proofs.replays[i];
            EXPECT_EQ(proof.ok, ok);
            // A failed game must fail for the same reason in both runs, not merely fail in both.
            // The worm and the food are compared only for games that were proven.
            EXPECT_EQ(proof.reason, ok ? "" : playback.reason());
            if (!ok) continue;
            ++proven;
            std::vector<std::pair<int, int>> worm;
            for (int s = 0; s < kiruluokka::kMaxLength && (game.worm.x[s] != 0 || game.worm.y[s] != 0); ++s) {
                worm.emplace_back(game.worm.x[s], game.worm.y[s]);
            }
            EXPECT_EQ(proof.wormAtEnd, worm);
            EXPECT_EQ(proof.foodAtEnd, std::pair(game.ruokax, game.ruokay));
        }
    }
    // Without this the test would also pass on an empty folder, or on one where no replay is
    // proven, having compared no worm at all.
    EXPECT_GT(proven, 0);
}

// A shell as the team's PCX writer makes one: stripes of the palette's
// entries, grey steps in the palette.
struct Shell {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(64000);
    std::vector<std::uint8_t> palette = std::vector<std::uint8_t>(768);
    Shell() {
        // The stripes are eight pixels wide and run from entry 100 at the left to 139 at the right
        // edge, since 319 / 8 = 39. None of them is an entry the preview test expects of the
        // frame, which are 1, 7 and 255.
        for (int i = 0; i < 64000; ++i) pixels[i] = static_cast<std::uint8_t>((i % 320) / 8 + 100);
        for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>((i * 7) % 256);
    }
    // For a size other than 320 x 200 the same 64,000 pixels are repeated as often as needed, so
    // the file is a proper PCX whose only fault is its size.
    std::string bytes(int width = 320, int height = 200) const {
        std::vector<std::uint8_t> big(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < big.size(); ++i) big[i] = pixels[i % pixels.size()];
        const std::vector<std::uint8_t> file = pcx::encode(width, height, big.data(), palette.data());
        return std::string(file.begin(), file.end());
    }
};

// The bytes are taken by value, so the good picture that the cases share is not altered. The
// position must lie inside the file.
std::string patched(std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

// The pixel data lies between the header and the palette's marker.
std::string withData(const std::string& pcx, const std::function<std::string(std::string)>& change) {
    // A PCX with 256 colours ends in one marker byte and 768 bytes of palette, 769 in all, and
    // begins with a header of 128 bytes. Only the part between them is changed, so that a case
    // fails on its pixels and not on a header or palette gone wrong.
    const std::size_t end = pcx.size() - 769;
    return pcx.substr(0, 128) + change(pcx.substr(128, end - 128)) + pcx.substr(end);
}

struct ShellCase {
    const char* what;
    std::function<std::string()> pcx;
    std::string refusal;  // empty for a shell the catalogue takes
};

TEST_F(JudgeTest, OnlyAPictureTheCatalogueCanShowIsAShell) {
    const std::string good = Shell().bytes();
    // In the pixel data a byte with its two top bits set starts a run: the low six bits are the
    // count and the next byte is the value. So C5 01 adds five pixels to a picture that is already
    // full, and C5 alone right before the palette is a run without its value.
    const std::vector<ShellCase> cases = {
        {"a 320 x 200 picture as the team's writer makes it", [&] { return good; }, ""},
        {"the fuzz corpus's shell", [] { return corpus("pcx/shell_320x200.pcx"); }, ""},
        {"the fuzz corpus's stripes", [] { return corpus("pcx/stripes_320x200.pcx"); }, ""},
        {"another manufacturer", [&] { return patched(good, 0, 11); }, "The file is not a PCX picture."},
        {"4 bits a pixel", [&] { return patched(good, 3, 4); }, "The picture does not have 8 bits a pixel."},
        {"two planes", [&] { return patched(good, 65, 2); }, "The picture does not have one colour plane."},
        {"640 x 480", [] { return Shell().bytes(640, 480); }, "The picture is not 320 x 200."},
        {"320 x 200 claimed by a picture that starts at 1, 1",
         [&] {
             std::string s = patched(patched(good, 4, 1), 6, 1);
             return patched(patched(s, 8, 320 & 0xFF), 9, 320 >> 8);
         },
         "The picture is not 320 x 200."},
        {"a 4 x 2 picture", [] { return corpus("pcx/small_4x2.pcx"); }, "The picture is not 320 x 200."},
        {"no palette marker", [&] { return patched(good, good.size() - 769, 0); },
         "The picture has no 256-colour palette after its marker 12."},
        {"no palette at all", [&] { return good.substr(0, good.size() - 769); },
         "The picture has no 256-colour palette after its marker 12."},
        {"pixel data cut short",
         [&] { return withData(good, [](std::string d) { return d.substr(0, d.size() - 2); }); },
         "The picture has fewer than 64,000 pixels."},
        {"a file cut short", [] { return corpus("pcx/cut_short.pcx"); },
         "The picture has no 256-colour palette after its marker 12."},
        {"a run past the end", [&] { return withData(good, [](std::string d) { return d + "\xc5\x01"; }); },
         "The picture's pixels run past 64,000."},
        {"a last run without its value", [&] { return withData(good, [](std::string d) { return d + "\xc5"; }); },
         "The picture's last run has no value."},
        {"empty runs", [] { return corpus("pcx/empty_run.pcx"); }, "The picture is not 320 x 200."},
        {"an empty file", [] { return std::string(); }, "The file is too short for a PCX picture with a palette."},
        {"the header alone", [&] { return good.substr(0, 128); },
         "The file is too short for a PCX picture with a palette."},
    };
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.what);
        const net::JudgedShell shell = judgeShell(c.pcx(), std::nullopt);
        // An empty refusal stands for a shell that is taken, so these lines hold for both
        // outcomes: the preview is there exactly when the shell is accepted, and the message is
        // compared in full.
        EXPECT_EQ(taken(shell), c.refusal.empty());
        EXPECT_EQ(shell.error, c.refusal);
        EXPECT_EQ(shell.previewPng.empty(), !c.refusal.empty());
    }
}

// The shells the game ships, and one made as docs/shells.md
// says, from the template the game ships.
TEST_F(JudgeTest, TheGamesShellsAndOneMadeAsTheReadmeSaysAreAccepted) {
    testing_support::writeGameAssets();
    std::vector<std::pair<std::string, std::string>> shells;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        const std::string name = file.path().filename().string();
        // These two are pictures of the game but not shells, so they are left out by name. Any
        // other .pcx that is added to the game's assets will be judged here as a shell.
        if (file.path().extension() == ".pcx" && name != "FONT3.PCX" && name != "alkukuva.pcx") {
            shells.emplace_back(name, readFile(name));
        }
    }
    EXPECT_GE(shells.size(), 1u);
    // The shell command runs in the current folder and reads the template that writeGameAssets has
    // put there. It needs the Netpbm tools. pnmquant brings the picture down to 256 colours, as
    // many as the 8-bit PCX palette can hold.
    std::FILE* converted = ::popen("pngtopnm kuoripohja.png | pnmquant 256 2>/dev/null | ppmtopcx -8bit 2>/dev/null",
                                   "r");
    ASSERT_NE(converted, nullptr);
    std::string pcx;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, converted)) > 0;) pcx.append(block, got);
    // The output is read to its end first, so the last command is not cut off while writing. The
    // status of a pipeline is that of its last command, so this answers for ppmtopcx; a failure
    // further up would have to show in the picture.
    ASSERT_EQ(::pclose(converted), 0);
    shells.emplace_back("netpbm's", pcx);
    for (const auto& [name, bytes] : shells) {
        SCOPED_TRACE(name);
        const net::JudgedShell shell = judgeShell(bytes, std::nullopt);
        EXPECT_TRUE(taken(shell)) << shell.error;
    }
}

TEST_F(JudgeTest, TheShellsPreviewIsThePictureThroughItsPaletteWithThePlayFieldInItsColours) {
    const Shell shell;
    struct ColoursCase {
        const char* what;
        std::optional<std::string> colours;
        // The palette entry in which the frame of the play field is expected, which is the first
        // number of the colour file.
        int frameIndex;
    };
    const std::vector<ColoursCase> cases = {
        {"no colour file: the game's default scheme", std::nullopt, 1},
        {"a colour file", std::string("7\r\n10\r\n20\r\n30\r\n40\r\n"), 7},
        {"the fuzz corpus's default scheme", corpus("colours/defaults.pal"), 1},
        // -1 is drawn as its low 8 bits, as every colour is.
        {"numbers past a palette's indices, which the game takes", corpus("colours/edited.pal"), 255},
    };
    for (const ColoursCase& c : cases) {
        SCOPED_TRACE(c.what);
        const net::JudgedShell judged = judgeShell(shell.bytes(), c.colours);
        ASSERT_TRUE(taken(judged)) << judged.error;
        const std::optional<Picture> picture = decodePng(judged.previewPng);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width, 320);
        ASSERT_EQ(picture->height, 200);
        // The palette's bytes are cut to the display's 6 bits and widened again, as the game shows
        // them. Entry 1 has the bytes 21, 28 and 35, which become 5, 7 and 8 and are shown as 20,
        // 28 and 32.
        auto colourOf = [&](int index) {
            return std::array<int, 3>{shown(shell.palette[3 * index] / 4), shown(shell.palette[3 * index + 1] / 4),
                                      shown(shell.palette[3 * index + 2] / 4)};
        };
        // The first three points lie outside the play field. The last, 200, 100, is inside it,
        // where the shell's own picture is expected to show as well.
        for (const auto& [x, y] : {std::pair{0, 0}, {17, 3}, {319, 199}, {200, 100}}) {
            EXPECT_EQ(picture->at(x, y), colourOf(shell.pixels[y * 320 + x])) << x << "," << y;
        }
        // 78, 54 is the top left corner of the frame and 239 its rightmost column, so the two
        // points check its place as well as its colour.
        EXPECT_EQ(picture->at(78, 54), colourOf(c.frameIndex)) << "the field's frame";
        EXPECT_EQ(picture->at(239, 100), colourOf(c.frameIndex)) << "the field's frame";
    }
}

TEST_F(JudgeTest, AColourFileWithoutFiveNumbersRefusesTheShell) {
    // The first five lines must each hold a number. A file that fails this refuses the whole
    // shell; the judge does not fall back on the default scheme, which is for a shell sent without
    // colours.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a word", "x\r\n10\r\n20\r\n30\r\n40\r\n"},
        {"one line", "9\r\n"},
        {"an empty line among them", "1\r\n\r\n20\r\n30\r\n40\r\n"},
        {"an empty file", ""},
        // The game counts two bytes a line end, so it reads them off their lines.
        {"bare line feeds", "7\n10\n20\n30\n40\n"},
        {"more lines than the line table holds", lines("1", 64000)},
    };
    for (const auto& [what, colours] : cases) {
        SCOPED_TRACE(what);
        const net::JudgedShell judged = judgeShell(Shell().bytes(), colours);
        // Refused, not Unavailable: the fault lies in what was sent. The wording of the message is
        // left open, but there must be one.
        EXPECT_EQ(judged.status, net::JudgedShell::Status::Refused);
        EXPECT_FALSE(judged.error.empty());
        EXPECT_TRUE(judged.previewPng.empty());
    }
}

// A judgement its own limits stopped leaves the sender's results unverified;
// any other end of a judge without an answer is the server's fault, told
// with its cause.
TEST_F(JudgeTest, HowAJudgeEndsWithoutAnAnswerDecidesWhoseFaultItIs) {
    const std::string table = twoPlayers();
    for (const char* how : {"spin", "hog"}) {
        SCOPED_TRACE(how);
        ::setenv("DODIRUDA_JUDGE_TEST_CHILD", how, 1);
        const JudgedResults results = judgeResults(table, std::nullopt, std::nullopt, kSelf);
        ASSERT_EQ(results.status, Status::Ok) << results.error;
        ASSERT_EQ(results.entries.size(), 1u);
        EXPECT_EQ(results.entries[0].nameBytes, "Ann     ");
        EXPECT_FALSE(results.entries[0].verified);
        EXPECT_EQ(results.entries[0].why, protocol::kWhyTooCostly);
        const net::JudgedShell shell = judgeShell(Shell().bytes(), std::nullopt, kSelf);
        EXPECT_EQ(shell.status, net::JudgedShell::Status::Refused);
    }
    // Having told the entries is not enough: "killed" tells them too, but a signal that does not
    // come from the judge's own limits is still the server's fault. Nor is a whole answer enough:
    // "fails" gives one and exits with 1, and "lingers" gives one and does not end in time. The
    // last two cases each wait out the 10 seconds.
    const std::vector<std::pair<const char*, const char*>> faults = {
        {"garbage", "does not read"}, {"flood", "more than"}, {"silent", "no verdict"}, {"fails", "status 1"},
        {"crash", "signal 6"},        {"killed", "signal 9"}, {"sleep", "within 10 s"}, {"lingers", "within 10 s"},
    };
    for (const auto& [how, cause] : faults) {
        SCOPED_TRACE(how);
        ::setenv("DODIRUDA_JUDGE_TEST_CHILD", how, 1);
        const JudgedResults results = judgeResults(table, std::nullopt, std::nullopt, kSelf);
        EXPECT_EQ(results.status, Status::Unavailable);
        EXPECT_NE(results.error.find(cause), std::string::npos) << results.error;
        EXPECT_TRUE(results.entries.empty());
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
    }
    ::setenv("DODIRUDA_JUDGE_TEST_CHILD", "crash", 1);
    // A crash is the server's fault for a shell as well, in contrast to the refusal when the
    // limits stop it.
    EXPECT_EQ(judgeShell(Shell().bytes(), std::nullopt, kSelf).status, net::JudgedShell::Status::Unavailable);
}

TEST_F(JudgeTest, AJudgeThatCannotStartIsTheServersFault) {
    // The path leads into the test's own folder, where no such file is made. A program that fails
    // to start must come back as an answer with its cause, for results and shells alike.
    const JudgedResults results = judgeResults(twoPlayers(), std::nullopt, std::nullopt,
                                               (dir / "no-such-program").string());
    EXPECT_EQ(results.status, Status::Unavailable);
    EXPECT_NE(results.error.find("did not start"), std::string::npos) << results.error;
    EXPECT_EQ(judgeShell(Shell().bytes(), std::nullopt, (dir / "no-such-program").string()).status,
              net::JudgedShell::Status::Unavailable);
}

// A judge stopped by its limits leaves its folder behind; so may one whose
// server was killed. A judge's start removes those of judges that no longer
// run, and no other.
TEST_F(JudgeTest, AStartRemovesTheFoldersOfJudgesThatNoLongerRun) {
    // No process ever has the id pid_max.
    std::string noProcess = readFile("/proc/sys/kernel/pid_max");
    // The file ends in a line feed, which must not get into the folder names made from the number.
    noProcess.erase(noProcess.find('\n'));
    readFile("/proc/sys/kernel/pid_max").substr(0, readFile("/proc/sys/kernel/pid_max").find('\n'));
    // The flag tells whether the folder must survive. Only the first one has all of it: the
    // judge's prefix, the id of a process that does not run and an ending of six characters. The
    // others each differ in one point: a process that lives, an ending too short, another prefix.
    const std::vector<std::pair<std::string, bool>> folders = {
        {"dodiruda-judge-" + noProcess + "-a1B2c3", false},
        {"dodiruda-judge-" + std::to_string(::getpid()) + "-a1B2c3", true},
        {"dodiruda-judge-" + noProcess + "-short", true},
        {"another-" + noProcess + "-a1B2c3", true},
    };
    for (const auto& [name, kept] : folders) {
        std::filesystem::create_directory(temporary / name);
        // A file inside makes sure that the folder is removed with its contents; a plain removal
        // of an empty folder would not do.
        writeFile((temporary / name / "data01.dat").string(), "a player's table");
    }
    // Making the judge is what clears the folders; no judgement is run.
    const net::Judge judge(kJudge);
    for (const auto& [name, kept] : folders) {
        EXPECT_EQ(std::filesystem::exists(temporary / name), kept) << name;
        // The folders that were rightly kept are removed here, since TearDown expects the
        // temporary folder to be empty.
        std::filesystem::remove_all(temporary / name);
    }
}

// With every judge busy and the queue full, a judgement is refused at once.
TEST_F(JudgeTest, AJudgementPastAFullQueueIsRefusedAtOnce) {
    const std::filesystem::path fifo = dir / "release";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::setenv("DODIRUDA_JUDGE_TEST_FIFO", fifo.c_str(), 1);
    ::setenv("DODIRUDA_JUDGE_TEST_CHILD", "waits", 1);
    const std::string table = twoPlayers();
    // One judgement may run and none may wait, so a single busy child is enough to fill it. This
    // judge is shared by both threads, unlike those that judgeResults makes for each call.
    net::Judge judge(kSelf, 1, 0);
    JudgedResults first;
    // The result is written by this thread and read only after the join, so it needs no lock.
    std::thread running([&] { first = judge.results({table, std::nullopt, std::nullopt}); });
    // Opening the FIFO waits until the running judge opens it.
    const int release = ::open(fifo.c_str(), O_WRONLY);
    // Once the open has returned, the child is known to be running and to hold the one place,
    // without any sleeping or guessing at times.
    ASSERT_GE(release, 0);
    // The child cannot answer before the FIFO is closed, which this thread does only after both
    // calls. They must therefore be refused while the first judgement is still going on; if they
    // waited for a place, they would hold up the very release they wait for.
    const JudgedResults refused = judge.results({table, std::nullopt, std::nullopt});
    const net::JudgedShell shell = judge.shell({Shell().bytes(), std::nullopt});
    ::close(release);
    // Closing the FIFO ends the child's read, and it gives its answer. The first judgement must
    // then come out well, untouched by the two that were refused.
    running.join();
    EXPECT_EQ(refused.status, Status::Unavailable);
    EXPECT_NE(refused.error.find("queue is full"), std::string::npos) << refused.error;
    EXPECT_EQ(shell.status, net::JudgedShell::Status::Unavailable);
    EXPECT_EQ(first.status, Status::Ok) << first.error;
    ::unsetenv("DODIRUDA_JUDGE_TEST_FIFO");
}

// The server judges from many threads at once: each judgement keeps to its
// own folder, child and answer.
TEST_F(JudgeTest, JudgementsFromManyThreadsAtOnceKeepApart) {
    // The tables are made before the threads start, because scoreFile writes and removes the one
    // data01.dat of the current folder. The threads only read the finished strings.
    const std::string players = twoPlayers();
    const std::string defaults = scoreFile();
    const std::string forged = scoreFile([](highScore& t) { t.tulokset[0] += 1; });
    std::vector<std::thread> threads;
    // The list has its full size from the start and each thread appends only to its own element,
    // so no lock is needed.
    std::vector<std::vector<JudgedResults>> judged(8);
    for (std::size_t t = 0; t < judged.size(); ++t) {
        // The number is captured by value, since the loop changes t while the threads already run.
        threads.emplace_back([&, t] {
            // Threads 0, 3 and 6 send the players' table, 1, 4 and 7 the default one, and 2 and 5
            // the forged one. With three different answers expected from 32 judgements, one that
            // is mixed up with another's shows as a wrong status or a wrong number of entries.
            const std::string& table = t % 3 == 0 ? players : t % 3 == 1 ? defaults : forged;
            for (int i = 0; i < 4; ++i) judged[t].push_back(judgeResults(table, std::nullopt, std::nullopt));
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < judged.size(); ++t) {
        for (const JudgedResults& results : judged[t]) {
            SCOPED_TRACE(t);
            EXPECT_EQ(results.status, t % 3 == 2 ? Status::TableRefused : Status::Ok) << results.error;
            EXPECT_EQ(results.entries.size(), t % 3 == 0 ? 2u : 0u);
        }
    }
}

TEST_F(JudgeTest, AProgramNamedFromTheCurrentFolderIsFound) {
    const std::string relative = std::filesystem::relative(kJudge, dir).string();
    // Makes sure that the path really is a relative one; an absolute path would pass without
    // testing anything. Such a path must be found from the folder the server runs in, for results
    // and shells alike.
    ASSERT_NE(relative.front(), '/');
    const JudgedResults results = judgeResults(twoPlayers(), std::nullopt, std::nullopt, relative);
    EXPECT_EQ(results.status, Status::Ok) << results.error;
    EXPECT_TRUE(taken(judgeShell(Shell().bytes(), std::nullopt, relative)));
}

}  // namespace
