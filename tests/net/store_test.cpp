// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The store against a real database: SQLite in the current folder, or the
// PostgreSQL that DODIRUDA_TEST_POSTGRES names (tests/net/run.sh runs both).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "net/store.h"
#include "net/text.h"

namespace {

using net::SentEntry;
using net::Store;

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* postgres = std::getenv("DODIRUDA_TEST_POSTGRES");
        if (postgres != nullptr) {
            spec_ = postgres;
        } else {
            spec_ = "sqlite:" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".db";
            for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(spec_.substr(7) + end);
        }
        pool_ = std::make_unique<net::Pool>(net::databaseOpener(spec_), 8);
        net::Pool::Lease db = pool_->take();
        for (const char* table :
             {"results", "results_new", "results_gone", "result_counts", "sends", "shells", "schema_version"}) {
            db->query(std::string("DROP TABLE IF EXISTS ") + table);
        }
    }

    void migrated() {
        net::Pool::Lease db = pool_->take();
        net::migrate(*db);
    }

    static SentEntry entry(std::string name, int score, int level, std::string game = {}) {
        SentEntry e;
        e.nameBytes = name.append(8 - name.size(), ' ');
        e.score = score;
        e.level = level;
        e.identity = game;
        e.why = game.empty() ? "no replay was sent" : "";
        if (!game.empty()) e.replay = "replay of " + game;
        return e;
    }

    // One entry sent alone, from one address.
    static net::StoredResult keep(Store& store, const SentEntry& e, const std::string& sent,
                                  const std::string& address = "192.0.2.1") {
        return store.keep({e}, address, sent).front().result;
    }

    static net::ResultPage list(Store& store, net::View view, int limit, std::int64_t offset = 0, int level = 0) {
        net::ListQuery query;
        query.view = view;
        query.limit = limit;
        query.offset = offset;
        query.level = level;
        return store.list(query);
    }

    std::string spec_;
    std::unique_ptr<net::Pool> pool_;
};

TEST_F(StoreTest, EachMigrationKeepsWhatTheOneBeforeStored) {
    for (int from = 1; from < net::latestSchema(); ++from) {
        SetUp();
        {
            net::Pool::Lease db = pool_->take();
            net::migrate(*db, from);
            EXPECT_EQ(net::schemaVersion(*db), from);
        }
        std::int64_t id = 0;
        {
            // A row as those schemas kept an unproven result.
            net::Pool::Lease db = pool_->take();
            const SentEntry e = entry("Aino", 120, 4);
            id = std::stoll(*db->query("INSERT INTO results (identity, entry_key, name_bytes, score, level, verified,"
                                       " why, sent) VALUES (?, ?, ?, 120, 4, 0, 'no replay', ?) RETURNING id",
                                       {net::Value::text("entry:x"), net::Value::text(net::hex(e.nameBytes) + ":120:4"),
                                        net::Value::blob(e.nameBytes), net::Value::text("2026-01-01T00:00:00.000000Z")})
                                 .front()[0]);
        }
        migrated();
        {
            net::Pool::Lease db = pool_->take();
            EXPECT_EQ(net::schemaVersion(*db), net::latestSchema());
        }
        Store store(*pool_);
        EXPECT_EQ(keep(store, entry("Aino", 120, 4), "2026-01-02T00:00:00.000000Z").id, id);
        ASSERT_TRUE(store.result(id));
        EXPECT_EQ(store.result(id)->sent, "2026-01-01T00:00:00.000000Z");
    }
}

TEST_F(StoreTest, MigratingTwiceChangesNothingAndANewerSchemaIsRefused) {
    migrated();
    migrated();
    net::Pool::Lease db = pool_->take();
    EXPECT_EQ(net::schemaVersion(*db), net::latestSchema());
    db->query("INSERT INTO schema_version (version) VALUES (?)", {net::Value::integer(net::latestSchema() + 1)});
    EXPECT_THROW(net::migrate(*db), net::DatabaseError);
}

TEST_F(StoreTest, AVerifiedResultIsItsGameWhateverItsName) {
    migrated();
    Store store(*pool_);
    const net::StoredResult first = keep(store, entry("Aino", 300, 5, "aa11"), "2026-01-01T00:00:00.000000Z");
    const net::StoredResult renamed = keep(store, entry("Copycat", 300, 5, "aa11"), "2026-01-02T00:00:00.000000Z");
    EXPECT_EQ(renamed.id, first.id);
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
    EXPECT_EQ(keep(store, entry("Eino", 200, 3), "2026-01-02T00:00:00.000000Z").id, unproven.id);
    EXPECT_NE(keep(store, entry("Eino", 201, 3), "2026-01-02T00:00:00.000000Z").id, unproven.id);
    EXPECT_NE(keep(store, entry("Eino", 200, 4), "2026-01-02T00:00:00.000000Z").id, unproven.id);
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
    EXPECT_EQ(store.place(a), 1);
    EXPECT_EQ(list(store, net::View::Verified, 50).total, 2);
    EXPECT_FALSE(store.hideResult(9999));
}

TEST_F(StoreTest, ShellNamesAreComparedWithoutLetterCase) {
    migrated();
    Store store(*pool_);
    EXPECT_EQ(store.keepShell("Nokia", "pcx1", std::nullopt, "png", "h1", "t"), Store::ShellKept::Added);
    EXPECT_EQ(store.keepShell("NOKIA", "pcx1", std::nullopt, "png", "h1", "t"), Store::ShellKept::Same);
    EXPECT_EQ(store.keepShell("nokia", "pcx2", std::nullopt, "png", "h2", "t"), Store::ShellKept::NameTaken);
    EXPECT_EQ(store.shellFile("noKIA", net::ShellFile::Picture), "pcx1");
    EXPECT_EQ(store.shellFile("nokia", net::ShellFile::Colours), std::nullopt);
    EXPECT_TRUE(store.hideShell("NoKiA"));
    EXPECT_TRUE(store.shells().empty());
    EXPECT_FALSE(store.shellFile("nokia", net::ShellFile::Picture));
    EXPECT_FALSE(store.hideShell("other"));
}

// Many writers at once, each sending the same results: each is kept once.
TEST_F(StoreTest, WritersAtOnceKeepEachResultOnce) {
    migrated();
    Store store(*pool_);
    std::vector<std::thread> writers;
    std::vector<std::vector<std::int64_t>> ids(8);
    for (int w = 0; w < 8; ++w) {
        writers.emplace_back([&, w] {
            for (int r = 0; r < 20; ++r) {
                ids[w].push_back(keep(store, entry("W" + std::to_string(r), 10 * r + 10, 1), "t").id);
                ids[w].push_back(keep(store, entry("X", 5, 5, "g" + std::to_string(r)), "t").id);
            }
        });
    }
    for (std::thread& t : writers) t.join();
    for (int w = 1; w < 8; ++w) EXPECT_EQ(ids[w], ids[0]);
    EXPECT_EQ(list(store, net::View::Unverified, 100).total + list(store, net::View::Verified, 100).total, 40);
}

}  // namespace
