// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The store against a real database: SQLite in the current folder, or the
// PostgreSQL that DODIRUDA_TEST_POSTGRES names (tests/net/run.sh runs both).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <thread>

#include "net/store.h"
#include "net/text.h"
#include "scores/replay.h"

namespace {

using net::SentEntry;
using net::Store;

// The fixture hands each test an empty database with no schema at all. A test must call
// migrated(), or net::migrate with an older version, before it builds a Store on pool_.
class StoreTest : public ::testing::Test {
protected:
    // googletest runs this before each test, and the first migration test also calls it by hand to
    // begin every round from nothing. A Store keeps working on the pool it was given, so none may
    // still be in use when this replaces pool_.
    void SetUp() override {
        const char* postgres = std::getenv("DODIRUDA_TEST_POSTGRES");
        if (postgres != nullptr) {
            spec_ = postgres;
        } else {
            // The file carries the test's own name, so that two tests don't meet in one database.
            spec_ = "sqlite:" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".db";
            // substr(7) cuts off "sqlite:" and leaves the path. SQLite's write-ahead log and its
            // shared memory lie beside the database under these two endings, and a log left by an
            // earlier run doesn't belong to the new file.
            for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(spec_.substr(7) + end);
        }
        pool_ = std::make_unique<net::Pool>(net::databaseOpener(spec_), 8);
        net::Pool::Lease db = pool_->take();
        // A PostgreSQL database outlives the test, so what the last one left must go table by
        // table. With a new SQLite file there is nothing to drop, which IF EXISTS allows.
        for (const char* table : {"results", "results_new", "results_gone", "result_counts", "score_counts", "sends",
                                  "shells", "schema_version"}) {
            db->query(std::string("DROP TABLE IF EXISTS ") + table);
        }
    }

    void migrated() {
        net::Pool::Lease db = pool_->take();
        net::migrate(*db);
    }

    // Builds an entry as the store receives it. With a game it is proven: the game is its identity
    // and there is no reason. Without one it is unproven and says why.
    static SentEntry entry(std::string name, int score, int level, std::string game = {}) {
        SentEntry e;
        // Names are eight bytes, filled up with spaces. A name may not be longer than eight bytes:
        // 8 - name.size() is unsigned and would wrap to a huge count. The append changes name
        // itself, so the replay and worm texts below hold the padded name too, as in "replay of
        // Eino    ".
        e.nameBytes = name.append(8 - name.size(), ' ');
        e.score = score;
        e.level = level;
        e.identity = game;
        e.why = game.empty() ? "no replay was sent" : "";
        // An unproven entry may come with a replay that proved nothing.
        e.replay = "replay of " + name;
        e.wormPng = "worm of " + name;
        return e;
    }

    // One entry sent alone, from one address.
    static net::StoredResult keep(Store& store, const SentEntry& e, const std::string& sent,
                                  const std::string& address = "192.0.2.1") {
        // Drops the place and the hidden mark that come with the result. Tests that look at those
        // call store.keep themselves.
        return store.keep({e}, address, sent).front().result;
    }

    // Pages by offset; level 0 means all levels. Pages that follow a key are asked for with
    // ListQuery::after instead, as in ListsFollowTheirKeysLevelByLevel.
    static net::ResultPage list(Store& store, net::View view, int limit, std::int64_t offset = 0, int level = 0) {
        net::ListQuery query;
        query.view = view;
        query.limit = limit;
        query.offset = offset;
        query.level = level;
        return store.list(query);
    }

    // Reads past the Store, for what it doesn't show, such as hidden rows and addresses. The query
    // must give at least one row whose first column is a number and not null, since neither is
    // checked before the value is used.
    std::int64_t count(const std::string& sql, const std::vector<net::Value>& params = {}) {
        net::Pool::Lease db = pool_->take();
        return std::stoll(*db->query(sql, params).front()[0]);
    }

    // Kept after SetUp so that a test can open a second pool on the same database and act as
    // another server.
    std::string spec_;
    std::unique_ptr<net::Pool> pool_;
};

// Times are text of one fixed width, largest unit first, so comparing them as text puts them in
// order of time.
constexpr const char* kDay1 = "2026-01-01T00:00:00.000000Z";
constexpr const char* kDay2 = "2026-01-02T00:00:00.000000Z";
constexpr const char* kDay3 = "2026-01-03T00:00:00.000000Z";

TEST_F(StoreTest, EachMigrationKeepsWhatTheOneBeforeStored) {
    for (int from = 1; from < net::latestSchema(); ++from) {
        // googletest has run SetUp once already; this call clears away the tables and rows of the
        // round before, so that the next older schema is built on an empty database.
        SetUp();
        {
            // The block ends the lease before the next one is taken. The later blocks do the same,
            // so no connection of the test's own is held while the store works.
            net::Pool::Lease db = pool_->take();
            net::migrate(*db, from);
            EXPECT_EQ(net::schemaVersion(*db), from);
        }
        std::int64_t id = 0;
        {
            // A row as that schema kept an unproven result: from the third on,
            // its name, score and level claimed, and no identity.
            net::Pool::Lease db = pool_->take();
            const SentEntry e = entry("Aino", 120, 4);
            // The key is the name bytes in hex, the score and the level, so here sixteen hex
            // digits and then ":120:4". It must match what the store makes of the same entry, or
            // the sends below would not find this row.
            const std::string key = net::hex(e.nameBytes) + ":120:4";
            const bool claims = from >= 3;
            // The column list, the question marks and the values must change together: with a
            // claim there are five values, without it four. Score, level, verified and the reason
            // are written into the statement and take no value.
            id = std::stoll(
                *db->query(std::string("INSERT INTO results (identity, entry_key, ") + (claims ? "entry_claim, " : "") +
                               "name_bytes, score, level, verified, why, sent) VALUES (?, ?, " + (claims ? "?, " : "") +
                               "?, 120, 4, 0, 'no replay', ?) RETURNING id",
                           claims ? std::vector<net::Value>{net::Value::null(), net::Value::text(key),
                                                            net::Value::text(key), net::Value::blob(e.nameBytes),
                                                            net::Value::text(kDay1)}
                                  : std::vector<net::Value>{net::Value::text("entry:x"), net::Value::text(key),
                                                            net::Value::blob(e.nameBytes), net::Value::text(kDay1)})
                     .front()[0]);
        }
        migrated();
        {
            net::Pool::Lease db = pool_->take();
            EXPECT_EQ(net::schemaVersion(*db), net::latestSchema());
        }
        Store store(*pool_);
        // The entry sent again on the second day must find the migrated row. Had the migration
        // lost its claim, the send would make a new row with another id. The time stays that of
        // the first send.
        EXPECT_EQ(keep(store, entry("Aino", 120, 4), kDay2).id, id);
        ASSERT_TRUE(store.result(id));
        EXPECT_EQ(store.result(id)->sent, kDay1);
        // Proven now: first of the verified results, from the totals kept since.
        const net::KeptEntry proven = store.keep({entry("Aino", 120, 4, "g")}, "192.0.2.1", kDay2).front();
        EXPECT_EQ(proven.result.id, id);
        EXPECT_EQ(proven.place, 1);
    }
}

TEST_F(StoreTest, MigratingTwiceChangesNothingAndANewerSchemaIsRefused) {
    migrated();
    migrated();
    net::Pool::Lease db = pool_->take();
    EXPECT_EQ(net::schemaVersion(*db), net::latestSchema());
    // Makes the database look as if a newer program had migrated it. migrate must throw here, not
    // go on with a schema it doesn't know.
    db->query("INSERT INTO schema_version (version) VALUES (?)", {net::Value::integer(net::latestSchema() + 1)});
    EXPECT_THROW(net::migrate(*db), net::DatabaseError);
}

TEST_F(StoreTest, AVerifiedResultIsItsGameWhateverItsName) {
    migrated();
    Store store(*pool_);
    const net::StoredResult first = keep(store, entry("Aino", 300, 5, "aa11"), "2026-01-01T00:00:00.000000Z");
    const net::StoredResult renamed = keep(store, entry("Copycat", 300, 5, "aa11"), "2026-01-02T00:00:00.000000Z");
    EXPECT_EQ(renamed.id, first.id);
    // The name of the first send stays; a later send of the same game doesn't rename the result.
    EXPECT_EQ(renamed.nameBytes, "Aino    ");
    EXPECT_TRUE(renamed.verified);
    EXPECT_TRUE(renamed.hasReplay);
    // Another game of the same name, score and level is another result.
    EXPECT_NE(keep(store, entry("Aino", 300, 5, "bb22"), "2026-01-03T00:00:00.000000Z").id, first.id);
}

TEST_F(StoreTest, AnUnprovenResultIsItsNameScoreAndLevelAndBecomesVerifiedWhenProven) {
    migrated();
    Store store(*pool_);
    const net::StoredResult unproven = keep(store, entry("Eino", 200, 3), "2026-01-01T00:00:00.000000Z");
    EXPECT_FALSE(unproven.verified);
    EXPECT_EQ(unproven.why, "no replay was sent");
    // The same three values give the same row. The next two sends change the score alone and then
    // the level alone, and either is enough for another result.
    EXPECT_EQ(keep(store, entry("Eino", 200, 3), "2026-01-02T00:00:00.000000Z").id, unproven.id);
    EXPECT_NE(keep(store, entry("Eino", 201, 3), "2026-01-02T00:00:00.000000Z").id, unproven.id);
    EXPECT_NE(keep(store, entry("Eino", 200, 4), "2026-01-02T00:00:00.000000Z").id, unproven.id);
    // The proof turns the row that is there into a verified one: the id stays, so links to it
    // hold, and the reason goes, since it only explains a missing proof.
    const net::StoredResult proven = keep(store, entry("Eino", 200, 3, "cc33"), "2026-01-03T00:00:00.000000Z");
    EXPECT_EQ(proven.id, unproven.id);
    EXPECT_TRUE(proven.verified);
    EXPECT_FALSE(proven.why);
    // A later table carrying it on without its replay is still that result.
    EXPECT_EQ(keep(store, entry("Eino", 200, 3), "2026-01-04T00:00:00.000000Z").id, unproven.id);
}

TEST_F(StoreTest, PlacesCountVerifiedResultsBestFirstThenEarliest) {
    migrated();
    Store store(*pool_);
    const auto a = keep(store, entry("A", 100, 1, "01"), "2026-01-01T00:00:00.000000Z");
    const auto b = keep(store, entry("B", 300, 3, "02"), "2026-01-02T00:00:00.000000Z");
    const auto c = keep(store, entry("C", 100, 2, "03"), "2026-01-03T00:00:00.000000Z");
    const auto d = keep(store, entry("D", 900, 9), "2026-01-04T00:00:00.000000Z");
    // B leads with 300. A and C both have 100, so the earlier A comes second, and C's higher level
    // doesn't help it. D has the highest score of all but no proof, so it has no place.
    EXPECT_EQ(store.place(b), 1);
    EXPECT_EQ(store.place(a), 2);
    EXPECT_EQ(store.place(c), 3);
    EXPECT_EQ(store.place(d), std::nullopt);
    const net::ResultPage verified = list(store, net::View::Verified, 50);
    EXPECT_EQ(verified.total, 3);
    ASSERT_EQ(verified.results.size(), 3u);
    EXPECT_EQ(verified.results[0].id, b.id);
    EXPECT_EQ(verified.results[2].id, c.id);
    EXPECT_EQ(list(store, net::View::Verified, 50, 2).results.size(), 1u);
    // The unverified are a list of their own.
    const net::ResultPage unverified = list(store, net::View::Unverified, 50);
    EXPECT_EQ(unverified.total, 1);
    ASSERT_EQ(unverified.results.size(), 1u);
    EXPECT_EQ(unverified.results[0].id, d.id);
    // A hidden result leaves every list and every count of places.
    EXPECT_TRUE(store.hideResult(b.id));
    EXPECT_FALSE(store.result(b.id));
    // With B hidden, A moves up from second to first and the total falls from 3 to 2, so places
    // and totals must both leave hidden rows out.
    EXPECT_EQ(store.place(a), 1);
    EXPECT_EQ(list(store, net::View::Verified, 50).total, 2);
    EXPECT_FALSE(store.hideResult(9999));
}

TEST_F(StoreTest, ShellNamesAreComparedWithoutLetterCase) {
    migrated();
    Store store(*pool_);
    // The same contents under another spelling of the name count as the same shell, while other
    // contents under that name are refused and leave the first picture in place.
    EXPECT_EQ(store.keepShell("Nokia", "pcx1", std::nullopt, "png", "h1", "t"), Store::ShellKept::Added);
    EXPECT_EQ(store.keepShell("NOKIA", "pcx1", std::nullopt, "png", "h1", "t"), Store::ShellKept::Same);
    EXPECT_EQ(store.keepShell("nokia", "pcx2", std::nullopt, "png", "h2", "t"), Store::ShellKept::NameTaken);
    EXPECT_EQ(store.shellFile("noKIA", net::ShellFile::Picture), "pcx1");
    EXPECT_EQ(store.shellFile("nokia", net::ShellFile::Colours), std::nullopt);
    EXPECT_TRUE(store.hideShell("NoKiA"));
    // Hiding takes the shell out of the list and withholds its picture as well, so knowing the
    // name is not enough to get it.
    EXPECT_TRUE(store.shells().empty());
    EXPECT_FALSE(store.shellFile("nokia", net::ShellFile::Picture));
    EXPECT_FALSE(store.hideShell("other"));
}

// Many writers at once, each sending the same results: each is kept once.
TEST_F(StoreTest, WritersAtOnceKeepEachResultOnce) {
    migrated();
    Store store(*pool_);
    std::vector<std::thread> writers;
    // Sized before the threads start, and each thread appends to its own inner vector alone, so no
    // lock is needed.
    std::vector<std::vector<std::int64_t>> ids(8);
    for (int w = 0; w < 8; ++w) {
        writers.emplace_back([&, w] {
            for (int r = 0; r < 20; ++r) {
                // Twenty unproven results that differ in name and score, and below twenty proven
                // ones that differ in nothing but their game: 40 rows in all, however many threads
                // send them. All come from one address, so the default bound for an address must
                // leave room for the twenty unproven ones.
                ids[w].push_back(keep(store, entry("W" + std::to_string(r), 10 * r + 10, 1), "t").id);
                ids[w].push_back(keep(store, entry("X", 5, 5, "g" + std::to_string(r)), "t").id);
            }
        });
    }
    for (std::thread& t : writers) t.join();
    // The threads send in the same order, so equal vectors mean that all eight were told the same
    // id for each result.
    for (int w = 1; w < 8; ++w) EXPECT_EQ(ids[w], ids[0]);
    EXPECT_EQ(list(store, net::View::Unverified, 100).total + list(store, net::View::Verified, 100).total, 40);
}

}  // namespace

namespace {

// Two servers on one database, one sending a result with its replay and the
// other without, at the same moment: whoever commits first, it is one row.
TEST_F(StoreTest, AResultSentWithAndWithoutItsReplayAtOnceIsOneRow) {
    migrated();
    // A pool and a Store of its own stand for a second server. Nothing in memory is shared between
    // the two stores, so the database itself has to keep the row single.
    net::Pool otherPool(net::databaseOpener(spec_), 8);
    Store one(*pool_);
    Store other(otherPool);
    constexpr int kRounds = 100;
    int doubled = 0;
    int split = 0;
    for (int round = 0; round < kRounds; ++round) {
        const SentEntry unproven = entry("R" + std::to_string(round), 10 + round, 5);
        const SentEntry proven = entry("R" + std::to_string(round), 10 + round, 5, "game" + std::to_string(round));
        // Both threads wait here for each other, so that their sends overlap as closely as
        // possible. Which one commits first is left to chance, and the many rounds make it likely
        // that both orders occur.
        std::latch start(2);
        std::int64_t a = 0;
        std::int64_t b = 0;
        std::thread first([&] {
            start.arrive_and_wait();
            a = keep(one, unproven, kDay1).id;
        });
        std::thread second([&] {
            start.arrive_and_wait();
            b = keep(other, proven, kDay1).id;
        });
        first.join();
        second.join();
        // The two entries share this key, as they differ only in the game: in round 7 it is the
        // name R7 in hex and then ":17:5". Two rows under it would mean that neither send saw the
        // other's.
        const std::string key = net::hex(unproven.nameBytes) + ":" + std::to_string(10 + round) + ":5";
        if (count("SELECT COUNT(*) FROM results WHERE entry_key = ?", {net::Value::text(key)}) != 1) ++doubled;
        // Both senders must be told the same id, even the one that came second.
        if (a != b) ++split;
    }
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(split, 0);
    // In either order the row ends verified: a proof that comes second lifts the unproven row, and
    // an unproven send that comes second doesn't lower a proven one. The limit is 1 because only
    // the totals are read.
    EXPECT_EQ(list(one, net::View::Verified, 1).total, kRounds);
    EXPECT_EQ(list(one, net::View::Unverified, 1).total, 0);
}

TEST_F(StoreTest, AHiddenResultStaysHiddenUnderEveryName) {
    migrated();
    Store store(*pool_);
    const net::StoredResult proven = keep(store, entry("Aino", 300, 5, "g1"), kDay1);
    const net::StoredResult unproven = keep(store, entry("Eino", 200, 3), kDay1);
    EXPECT_TRUE(store.hideResult(proven.id));
    EXPECT_TRUE(store.hideResult(unproven.id));
    // Each case is another way back to a hidden row, by its game or by its name, score and level.
    // The cases run in order on one store, so the last one gives a proof to a row that is already
    // hidden.
    const struct {
        const char* what;
        SentEntry sent;
        std::int64_t id;
    } cases[] = {
        {"its game under another name", entry("Copycat", 300, 5, "g1"), proven.id},
        {"its name, score and level unproven", entry("Aino", 300, 5), proven.id},
        {"the unproven one again", entry("Eino", 200, 3), unproven.id},
        {"the unproven one proven", entry("Eino", 200, 3, "g2"), unproven.id},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The send succeeds and names the old row, but the row stays hidden and gets no place.
        // Without this, anyone could bring a hidden result back by sending it again.
        const net::KeptEntry kept = store.keep({c.sent}, "192.0.2.1", kDay2).front();
        EXPECT_TRUE(kept.hidden);
        EXPECT_EQ(kept.result.id, c.id);
        EXPECT_EQ(kept.place, std::nullopt);
    }
    EXPECT_EQ(store.lookup(proven.id).presence, net::Presence::Hidden);
    EXPECT_EQ(list(store, net::View::Verified, 50).total, 0);
    EXPECT_TRUE(list(store, net::View::Verified, 50).results.empty());
    EXPECT_EQ(list(store, net::View::Unverified, 50).total, 0);
    // The last case did send a replay for this row, and it must still not be given out.
    EXPECT_FALSE(store.replay(unproven.id));
}

// A database of the schema before results were their games: its replays are
// played again, and the rows that prove one game become the earliest of them.
TEST_F(StoreTest, MigratingMergesTheRowsOfOneGameIntoTheEarliest) {
    std::ifstream in(DODIRUDA_TESTS_DIR "/fuzz/corpus/replays/whole_game.rpl", std::ios::binary);
    // A real recorded game, because the migration plays the replays again and made-up bytes would
    // prove nothing.
    const replay::ReadFile file = replay::read(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_EQ(file.replays.size(), 1u);
    const replay::Replay game = file.replays[0].replay;
    replay::Replay renamed = game;
    // The same moves under another name: still the same game, so its row has to merge with the
    // others.
    std::memcpy(renamed.name.data(), "Toinen  ", 8);
    replay::Replay wrong = game;
    // The score no longer agrees with what the moves give, so this replay fails when it is played
    // again, although its old row says verified.
    wrong.score += wrong.level;
    const std::string name(game.name.data(), 8);
    {
        net::Pool::Lease db = pool_->take();
        net::migrate(*db, 2);
    }
    int made = 0;
    // A row as the schema before kept it.
    auto old = [&](const std::string& nameBytes, int score, bool verified, const std::optional<replay::Replay>& r,
                   const char* sent, bool hidden) {
        net::Pool::Lease db = pool_->take();
        return std::stoll(*db->query("INSERT INTO results (identity, entry_key, name_bytes, score, level, verified,"
                                     " why, replay, worm, sent, hidden) VALUES (?, ?, ?, ?, 9, ?, ?, ?, ?, ?, ?)"
                                     " RETURNING id",
                                     {net::Value::text("old" + std::to_string(++made)),
                                      net::Value::text(net::hex(nameBytes) + ":" + std::to_string(score) + ":9"),
                                      net::Value::blob(nameBytes), net::Value::integer(score),
                                      net::Value::integer(verified ? 1 : 0),
                                      verified ? net::Value::null() : net::Value::text("no replay was sent"),
                                      r ? net::Value::blob(replay::encode(*r)) : net::Value::null(),
                                      r ? net::Value::blob("worm") : net::Value::null(), net::Value::text(sent),
                                      net::Value::integer(hidden ? 1 : 0)})
                               .front()[0]);
    };
    // The first row has no replay but shares name, score and level with its copy, and the hidden
    // copy shares the game under another name. These three must become one row. The two between
    // them belong to no proven game and must stay apart.
    const std::int64_t first = old(name, game.score, false, std::nullopt, kDay1, false);
    const std::int64_t copy = old(name, game.score, true, game, kDay2, false);
    const std::int64_t unproven = old("Vilppi  ", wrong.score, true, wrong, kDay2, false);
    const std::int64_t other = old("Muu     ", 50, false, std::nullopt, kDay1, false);
    const std::int64_t hiddenCopy = old("Toinen  ", game.score, true, renamed, kDay3, true);
    migrated();

    Store store(*pool_);
    // The earliest row survives, and as one of the three was hidden, the merged one is hidden too.
    // The ids that were merged away are Gone, which is told apart from Missing, an id that was
    // never given.
    EXPECT_EQ(store.lookup(first).presence, net::Presence::Hidden);
    EXPECT_EQ(store.lookup(copy).presence, net::Presence::Gone);
    EXPECT_EQ(store.lookup(hiddenCopy).presence, net::Presence::Gone);
    EXPECT_EQ(store.lookup(9999).presence, net::Presence::Missing);
    // Asked in SQL because the store doesn't return a hidden row. The row keeps its own id, time
    // and name and takes the proof and the replay from the copy.
    EXPECT_EQ(count("SELECT COUNT(*) FROM results WHERE id = ? AND verified = 1 AND identity IS NOT NULL"
                    " AND replay IS NOT NULL AND sent = ? AND name_bytes = ?",
                    {net::Value::integer(first), net::Value::text(kDay1), net::Value::blob(name)}),
              1);
    // This row was verified before and had no reason. Its replay failed, so it stays as an
    // unproven result, loses the replay and the worm and is given a reason.
    const std::optional<net::StoredResult> notProven = store.result(unproven);
    ASSERT_TRUE(notProven);
    EXPECT_FALSE(notProven->verified);
    EXPECT_FALSE(notProven->hasReplay);
    EXPECT_FALSE(notProven->hasWorm);
    EXPECT_NE(notProven->why.value_or(""), "");
    EXPECT_TRUE(store.result(other));
    EXPECT_EQ(list(store, net::View::Verified, 50).total, 0);
    // The row whose replay failed and the one that had no replay. The only proven game is hidden,
    // so the verified list is empty.
    EXPECT_EQ(list(store, net::View::Unverified, 50).total, 2);
    // The game sent again under a third name is still the hidden result.
    const net::Reproof proof = net::reproveOnGame(replay::encode(game));
    ASSERT_TRUE(proof.ok) << proof.reason;
    const net::KeptEntry again =
        store.keep({entry("Kolmas", game.score, 9, proof.identity)}, "192.0.2.1", kDay3).front();
    EXPECT_TRUE(again.hidden);
    EXPECT_EQ(again.result.id, first);
    // An id merged away is never given again.
    EXPECT_GT(keep(store, entry("Uusi", 1, 1), kDay3).id, hiddenCopy);
}

TEST_F(StoreTest, AnUnverifiedRowKeepsOnlyItsReasonAndItsSendersAddress) {
    migrated();
    Store store(*pool_);
    // entry() puts a replay and a worm into unproven entries too, so the store itself must have
    // dropped them here.
    const net::StoredResult unproven = keep(store, entry("Eino", 200, 3), kDay1, "192.0.2.7");
    EXPECT_FALSE(unproven.hasReplay);
    EXPECT_FALSE(unproven.hasWorm);
    EXPECT_FALSE(store.replay(unproven.id));
    EXPECT_FALSE(store.worm(unproven.id));
    // Gives 1 if the row still holds the sender's address and 0 if not. The proof below has to
    // remove it.
    auto address = [&](std::int64_t id) {
        return count("SELECT COUNT(*) FROM results WHERE id = ? AND address = '192.0.2.7'", {net::Value::integer(id)});
    };
    EXPECT_EQ(address(unproven.id), 1);
    const net::StoredResult proven = keep(store, entry("Eino", 200, 3, "g"), kDay2, "192.0.2.7");
    EXPECT_EQ(proven.id, unproven.id);
    EXPECT_TRUE(proven.hasReplay);
    EXPECT_TRUE(proven.hasWorm);
    EXPECT_EQ(store.replay(proven.id), "replay of Eino    ");
    EXPECT_EQ(address(proven.id), 0);
    EXPECT_EQ(list(store, net::View::Verified, 50).total, 1);
    EXPECT_EQ(list(store, net::View::Unverified, 50).total, 0);
}

TEST_F(StoreTest, UnverifiedRowsAreBoundedByAddressAndExpire) {
    migrated();
    net::StoreOptions options;
    options.unverifiedPerAddress = 5;
    options.keepUnverifiedDays = 30;
    Store store(*pool_, options);
    // A proven result from the same address as the junk. It must neither take up one of the five
    // rows nor expire with the others, though it is as old as the oldest of them.
    const net::StoredResult proven = keep(store, entry("Hyvä", 50, 1, "g"), kDay1, "192.0.2.9");
    std::vector<std::int64_t> junk;
    // One send of several entries, then sends of one each.
    std::vector<SentEntry> many;
    // J0 to J3 come in one send on the first day and J4 to J7 singly on the second: eight rows
    // against a bound of five, so J0, J1 and J2 have to go. J3 has the same time as those three
    // and stays because it was the last of its send.
    for (int i = 0; i < 4; ++i) many.push_back(entry("J" + std::to_string(i), 1000 + i, 9));
    for (const net::KeptEntry& k : store.keep(many, "192.0.2.9", kDay1)) junk.push_back(k.result.id);
    for (int i = 4; i < 8; ++i)
        junk.push_back(keep(store, entry("J" + std::to_string(i), 1000 + i, 9), kDay2, "192.0.2.9").id);
    const net::StoredResult elsewhere = keep(store, entry("Muu", 7, 2), kDay1, "192.0.2.10");
    const net::ResultPage page = list(store, net::View::Unverified, 50);
    EXPECT_EQ(page.total, 6);
    std::vector<std::int64_t> shown;
    for (const net::StoredResult& r : page.results) shown.push_back(r.id);
    // The newest five of the address, best first, and the other address's.
    const std::vector<std::int64_t> expected{junk[7], junk[6], junk[5], junk[4], junk[3], elsewhere.id};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(list(store, net::View::Verified, 50).total, 1);

    // 2026-01-31T12:00:00Z: the rows of the first day are over 30 days old.
    EXPECT_EQ(store.expire(1769860800), 2);
    EXPECT_EQ(list(store, net::View::Unverified, 50).total, 4);
    EXPECT_FALSE(store.result(elsewhere.id));
    EXPECT_TRUE(store.result(junk[4]));
    EXPECT_TRUE(store.result(proven.id));
    EXPECT_EQ(store.expire(1769860800), 0);
}

TEST_F(StoreTest, ListsFollowTheirKeysLevelByLevel) {
    migrated();
    Store store(*pool_);
    // Equal scores, so that a page may end inside a run of them.
    const int scores[] = {500, 300, 300, 300, 200, 300, 100};
    // The even ones get level 1 and the odd ones level 2, so there are four results on level 1 and
    // three on level 2. The four scores of 300 are told apart by their days.
    for (int i = 0; i < 7; ++i) {
        const std::string sent = "2026-01-0" + std::to_string(i + 1) + "T00:00:00.000000Z";
        keep(store, entry("P" + std::to_string(i), scores[i], i % 2 + 1, "p" + std::to_string(i)), sent);
    }
    // Unproven and with the best score, so it would head the lists at level 0 and 1 if the views
    // were mixed.
    keep(store, entry("Q", 900, 1), kDay1);
    for (const int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        const net::ResultPage whole = list(store, net::View::Verified, 100, 0, level);
        EXPECT_EQ(whole.total, static_cast<std::int64_t>(whole.results.size()));
        EXPECT_FALSE(whole.next);
        for (std::size_t i = 1; i < whole.results.size(); ++i) {
            const net::StoredResult& a = whole.results[i - 1];
            const net::StoredResult& b = whole.results[i];
            EXPECT_TRUE(a.score > b.score || (a.score == b.score && a.sent < b.sent));
            if (level != 0) {
                EXPECT_EQ(b.level, level);
            }
        }
        std::vector<std::int64_t> walked;
        std::vector<std::int64_t> places;
        // The view is left at its default, which must be the verified one for the totals to agree.
        net::ListQuery query;
        query.level = level;
        // Two to a page cuts the run of 300s: on all levels the pages are P0 P1, P2 P3, P5 P4 and
        // P6. A key that held the score alone would skip or repeat results there.
        query.limit = 2;
        // At most four pages are needed; the bound stops the walk if a key leads back to where it
        // came from.
        for (int pages = 0; pages < 10; ++pages) {
            const net::ResultPage page = store.list(query);
            EXPECT_EQ(page.total, whole.total);
            for (std::size_t i = 0; i < page.results.size(); ++i) {
                walked.push_back(page.results[i].id);
                places.push_back(page.firstPlace + static_cast<std::int64_t>(i));
            }
            if (!page.next) break;
            // The key goes through its text form and back, so a loss in either direction would
            // show as a wrong next page.
            const std::optional<net::ListKey> key = net::keyFromText(net::keyText(*page.next));
            ASSERT_TRUE(key);
            query.after = key;
        }
        std::vector<std::int64_t> ids;
        std::vector<std::int64_t> expectedPlaces;
        for (std::size_t i = 0; i < whole.results.size(); ++i) {
            ids.push_back(whole.results[i].id);
            expectedPlaces.push_back(static_cast<std::int64_t>(i) + 1);
            // The same list read by offset, one result at a time, must agree with the walk by keys
            // in both order and place. Places count within the chosen level.
            const net::ResultPage one = list(store, net::View::Verified, 1, static_cast<std::int64_t>(i), level);
            ASSERT_EQ(one.results.size(), 1u);
            EXPECT_EQ(one.results[0].id, whole.results[i].id);
            EXPECT_EQ(one.firstPlace, static_cast<std::int64_t>(i) + 1);
        }
        EXPECT_EQ(walked, ids);
        EXPECT_EQ(places, expectedPlaces);
    }
    EXPECT_EQ(list(store, net::View::Verified, 100).total, 7);
    EXPECT_EQ(list(store, net::View::Unverified, 100, 0, 1).total, 1);
    EXPECT_EQ(list(store, net::View::Unverified, 100, 0, 2).total, 0);
    // No text, too few parts, a score that is no number, a time that is no time, and too many
    // parts: each must give no key and not throw.
    for (const char* text : {"", "1_2", "x_2026-01-01T00:00:00.000000Z_1_1", "1_<script>_1_1", "1_a_b_c_d"}) {
        EXPECT_FALSE(net::keyFromText(text)) << text;
    }
}

TEST_F(StoreTest, EveryServerOnTheDatabaseCountsAnAddressesSends) {
    migrated();
    net::Pool otherPool(net::databaseOpener(spec_), 2);
    Store one(*pool_);
    Store other(otherPool);
    const std::int64_t t = 1767225600000;
    // Times are in milliseconds and the limit is three sends a minute. No value means the send may
    // go on; a number is the seconds to wait.
    EXPECT_FALSE(one.takeSend("192.0.2.1", 3, t));
    EXPECT_FALSE(other.takeSend("192.0.2.1", 3, t + 1000));
    EXPECT_FALSE(one.takeSend("192.0.2.1", 3, t + 2000));
    // The first send leaves the minute at t + 60000, so at t + 30000 there are 30 seconds to wait.
    // The refusal comes from the other store, which itself took only one of the three sends.
    EXPECT_EQ(other.takeSend("192.0.2.1", 3, t + 30000), 30);
    EXPECT_FALSE(other.takeSend("192.0.2.2", 3, t + 30000));
    // A refused send is not counted: the first one's minute frees the address.
    EXPECT_FALSE(one.takeSend("192.0.2.1", 3, t + 60000));
    // The sends at 1000, 2000 and 60000 now fill the minute. The oldest leaves it at 61000, half a
    // second on, and the wait is rounded up to 1 so that it doesn't read as none.
    EXPECT_EQ(one.takeSend("192.0.2.1", 3, t + 60500), 1);
}

// The sends' writer on SQLite, whatever engine the others run on.
std::unique_ptr<net::Pool> sqlitePool(const std::string& path) {
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path + end);
    auto pool = std::make_unique<net::Pool>(net::databaseOpener("sqlite:" + path), 8);
    net::Pool::Lease db = pool->take();
    net::migrate(*db);
    return pool;
}

// An unproven entry whose name and score both come from n, so that different numbers are different
// results. The level runs from 1 to 9: 100 gives 1 + 1 = 2.
SentEntry junk(int n) {
    SentEntry e;
    e.nameBytes = "N" + std::to_string(n);
    e.nameBytes.resize(8, ' ');
    e.score = n;
    e.level = 1 + n % 9;
    e.why = "no replay was sent";
    return e;
}

TEST(SqliteWriter, SendsWaitingWhenTheDatabaseFailsAreToldItsError) {
    const std::unique_ptr<net::Pool> pool = sqlitePool("writer.db");
    Store store(*pool);
    store.keep({junk(1)}, "192.0.2.1", kDay1);
    // The process may write no byte to a file, as on a disk that failed.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    // Only the soft limit goes to zero. The hard one stays as it was, because a process without
    // privileges could not raise it again afterwards.
    const rlimit none{0, was.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    constexpr int kSenders = 8;
    std::vector<std::string> errors(kSenders);
    {
        // Declared before the threads, so it is destroyed after them. The jthreads join at the end
        // of the block, so all sends are over before the limit is lifted and the errors are read.
        std::latch start(kSenders);
        std::vector<std::jthread> senders;
        for (int i = 0; i < kSenders; ++i) {
            senders.emplace_back([&, i] {
                start.arrive_and_wait();
                try {
                    store.keep({junk(100 + i)}, "192.0.2.1", kDay2);
                    // This text has no "disk" in it, so a send that wrongly succeeded fails the
                    // check below as well.
                    errors[i] = "stored";
                } catch (const net::DatabaseError& e) {
                    errors[i] = e.what();
                }
            });
        }
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &was), 0);
    // SQLite reports a failed write as a disk I/O error or as a full database or disk, and the
    // word is in both.
    for (const std::string& error : errors) EXPECT_NE(error.find("disk"), std::string::npos) << error;
    // The writer goes on on a new connection, and what failed is not stored.
    EXPECT_EQ(store.keep({junk(2)}, "192.0.2.1", kDay2).front().result.score, 2);
    net::ListQuery all;
    all.view = net::View::Unverified;
    // Number 1 from before the failure and number 2 from after it; none of the eight sends between
    // them left a row.
    EXPECT_EQ(store.list(all).total, 2);
}

TEST(SqliteBackup, CopiesALiveDatabaseWholeAndConsistent) {
    const std::unique_ptr<net::Pool> pool = sqlitePool("live.db");
    Store store(*pool);
    // A different address for each entry keeps the bound on unproven rows of one address out of
    // play, so that no row is dropped and the numbers stay plain.
    for (int i = 0; i < 50; ++i) store.keep({junk(i)}, "192.0.2." + std::to_string(i), kDay1);
    std::filesystem::remove("copy.db");
    {
        // Keeps sending while the backup runs. The thread is joined at the end of the block, also
        // if the backup throws.
        std::jthread writing([&] {
            for (int i = 50; i < 250; ++i) store.keep({junk(i)}, "192.0.2." + std::to_string(i), kDay1);
        });
        net::backupSqlite("sqlite:live.db", "copy.db");
    }
    net::Pool copy(net::databaseOpener("sqlite:copy.db"), 1);
    net::Pool::Lease db = copy.take();
    EXPECT_EQ(db->query("PRAGMA integrity_check").front()[0], "ok");
    const std::int64_t rows = std::stoll(*db->query("SELECT COUNT(*) FROM results").front()[0]);
    // How many of the 200 later rows are in the copy depends on the moment it was taken, so only
    // the 50 from before are certain.
    EXPECT_GE(rows, 50);
    // Taken at one moment: the totals kept beside the rows agree with them.
    EXPECT_EQ(std::stoll(*db->query("SELECT SUM(total) FROM result_counts").front()[0]), rows);
    // A target that can't be made and a source that isn't SQLite must both end in an error, so
    // that nobody takes a backup for done when there is none.
    EXPECT_THROW(net::backupSqlite("sqlite:live.db", "no-such-folder/copy.db"), net::DatabaseError);
    EXPECT_THROW(net::backupSqlite("postgresql:///x", "copy.db"), net::DatabaseError);
}

}  // namespace
