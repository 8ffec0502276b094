// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The net server's store measured beside its ceilings in the same run, on the
// database given (bench/store_report.sh runs it on SQLite and PostgreSQL):
//
//   store_bench writes DB     sends stored by 1 and 50 threads through the
//                             store, beside one thread of raw inserts, one
//                             transaction each, on the same schema and settings
//   store_bench flood DB      one address's 20 sends of 10 junk rows each
//                             beside 4 verified results (SQLite: pages in use)
//   store_bench list DB [N]   the list's pages at N results (default 1,000,000)
//                             inserted directly, beside a lookup by id
//
// Each prints rows of a Markdown table: figure | Dodiruda | ceiling | goal.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "net/store.h"
#include "net/text.h"

namespace {

using Clock = std::chrono::steady_clock;
using net::Value;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Reads the first column of the first row, so the statement must give at least one row with a
// value there; text that is not a number makes stoll throw, which main() reports.
std::int64_t number(net::Database& db, const std::string& sql) { return std::stoll(*db.query(sql).front()[0]); }

// Drops the tables and lets migrate() build them anew, so that each measurement starts from empty
// tables. Whatever the given database held in them is lost. The lease ends with the function,
// before the caller goes on to use the pool.
void fresh(net::Pool& pool) {
    net::Pool::Lease db = pool.take();
    for (const char* table :
         {"results", "results_new", "results_gone", "result_counts", "sends", "shells", "schema_version"}) {
        db->query(std::string("DROP TABLE IF EXISTS ") + table);
    }
    net::migrate(*db);
}

// An entry without identity or replay, its contents fixed by n. The name is at most 8 characters
// and padded to exactly 8: n = 42 gives "J42" and five spaces. Levels run from 1 to 9: n = 8 gives
// 9 and n = 9 gives 1 again, as long as n is not negative.
net::SentEntry junk(std::int64_t n, int score) {
    net::SentEntry e;
    e.nameBytes = "J" + std::to_string(n % 10000000);
    e.nameBytes.resize(8, ' ');
    e.score = score;
    e.level = static_cast<int>(1 + n % 9);
    e.why = "its replay does not replay";
    return e;
}

// A made-up send time, n seconds after a fixed base, so that a larger n is later and the times do
// not depend on when the bench runs. bulk() counts from the same base.
std::string iso(std::int64_t n) {
    return net::isoTime(std::chrono::system_clock::time_point(std::chrono::seconds(1767225600 + n)));
}

// Sends a second by `threads` threads for about `span`.
double storeRate(net::Store& store, int threads, Clock::duration span) {
    // Shared by the workers: next hands each send its own n, so no two sends of one call are
    // alike, and done counts a send only once keep() has returned.
    std::atomic<std::int64_t> next{0};
    std::atomic<std::int64_t> done{0};
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // The clock is looked at only before a send, so one under way when the span ends is
            // still finished and counted.
            while (Clock::now() - start < span) {
                const std::int64_t n = next++;
                store.keep({junk(n, static_cast<int>(n))}, "198.51.100." + std::to_string(t), iso(n));
                ++done;
            }
        });
    }
    for (std::thread& w : workers) w.join();
    // The time is taken after the joins and not assumed to be the span, so sends that ran over it
    // weigh in with their time as well.
    return static_cast<double>(done) / seconds(Clock::now() - start);
}

// The ceiling for storeRate(): one connection, held for the whole span, inserts rows without going
// through the store. The keys "raw0", "raw1" and so on start again with every call, and stay
// distinct in the table because writes() calls fresh() first.
double rawInsertRate(net::Pool& pool, Clock::duration span) {
    net::Pool::Lease db = pool.take();
    std::int64_t n = 0;
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < span) {
        const net::SentEntry e = junk(10000000 + n, static_cast<int>(n));
        db->begin();
        db->query(
            "INSERT INTO results (entry_key, entry_claim, name_bytes, score, level, verified, why, sent, address)"
            " VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?)",
            {Value::text("raw" + std::to_string(n)), Value::text("raw" + std::to_string(n)), Value::blob(e.nameBytes),
             Value::integer(e.score), Value::integer(e.level), Value::text(e.why), Value::text(iso(n)),
             Value::text("198.51.100.200")});
        db->commit();
        ++n;
    }
    return static_cast<double>(n) / seconds(Clock::now() - start);
}

// Sorts its own copy, so the caller's order stays. The vector must not be empty; of five values it
// takes the third smallest, and of an even number the upper of the middle two.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int writes(net::Pool& pool) {
    // Rounds interleaved, so that a busy moment of the machine falls on both.
    constexpr int kRounds = 5;
    constexpr auto kSpan = std::chrono::seconds(2);
    std::vector<double> raw;
    std::vector<double> one;
    std::vector<double> fifty;
    for (int round = 0; round < kRounds; ++round) {
        fresh(pool);
        raw.push_back(rawInsertRate(pool, kSpan));
        // The raw rows are cleared away so that the store's single thread also starts on empty
        // tables; the 50 threads then go on with the rows that thread left.
        fresh(pool);
        net::Store store(pool);
        one.push_back(storeRate(store, 1, kSpan));
        fifty.push_back(storeRate(store, 50, kSpan));
    }
    const double ceiling = median(raw);
    std::printf("| sends stored a second, 1 thread (median of %d) | %.0f | %.0f raw inserts, 1 thread | |\n", kRounds,
                median(one), ceiling);
    // The factor sets 50 threads against one raw thread: 900 sends beside 1000 inserts prints 0.90
    // x. The goal is only printed, and missing it does not change the exit status.
    std::printf(
        "| sends stored a second, 50 threads (median of %d) | %.0f (%.2f x) | %.0f raw inserts, 1 thread |"
        " >= 0.8 x |\n",
        kRounds, median(fifty), median(fifty) / ceiling, ceiling);
    return 0;
}

// For SQLite only. The checkpoint first moves the write-ahead log into the database file. Pages
// freed by deletes stay in the file on the free list, so they are taken off: 120 pages with 20
// free count as 100.
std::int64_t pagesInUse(net::Database& db) {
    db.query("PRAGMA wal_checkpoint(TRUNCATE)");
    return number(db, "PRAGMA page_count") - number(db, "PRAGMA freelist_count");
}

int flood(net::Pool& pool) {
    fresh(pool);
    net::Store store(pool);
    std::vector<std::int64_t> verified;
    for (int i = 0; i < 4; ++i) {
        // The verified results score only 500 to 503, far below every junk row of the flood, so a
        // page ranked by score alone would show the junk first.
        net::SentEntry e = junk(i, 500 + i);
        e.identity = "proven" + std::to_string(i);
        e.why.clear();
        e.replay = std::string(5000, 'k');
        e.wormPng = std::string(2000, 'w');
        verified.push_back(store.keep({e}, "192.0.2.1", iso(i)).front().result.id);
    }
    net::Pool::Lease db = pool.take();
    const bool sqlite = !db->postgres();
    const std::int64_t pageSize = sqlite ? number(*db, "PRAGMA page_size") : 0;
    // Measured after the verified results are stored, so that the growth printed later is the
    // flood's alone.
    const std::int64_t before = sqlite ? pagesInUse(*db) : 0;
    // Every junk row comes with a replay that proved nothing (about 83 KB).
    for (int send = 0; send < 20; ++send) {
        std::vector<net::SentEntry> entries;
        for (int row = 0; row < 10; ++row) {
            // Over the 200 rows the scores fall from 2147483646 to 2147483447, each one different
            // and all within a 32-bit int.
            net::SentEntry e = junk(1000 + send * 10 + row, 2147483646 - send * 10 - row);
            e.replay = std::string(83000, 'r');
            e.wormPng = std::string(3000, 'w');
            entries.push_back(e);
        }
        // All 20 sends come from the same address, one second apart, from iso(100) to iso(119).
        store.keep(entries, "203.0.113.66", iso(100 + send));
    }
    const net::ResultPage page = store.list({});
    int shown = 0;
    for (const std::int64_t id : verified) {
        shown += std::any_of(page.results.begin(), page.results.end(),
                             [id](const net::StoredResult& r) { return r.id == id; });
    }
    std::printf("| verified results on the default page after the flood | %d of 4 | | every one |\n", shown);
    if (sqlite) {
        // Pages times page size, in KB: 10 more pages of 4096 bytes make 40 KB. The replays sent
        // come to 200 times 83000 bytes, about 16 MB, so the goal can be met only if nearly none
        // of that stays in the database.
        const double grown = static_cast<double>((pagesInUse(*db) - before) * pageSize) / 1024;
        std::printf(
            "| database growth after the flood (pages in use) | %.0f KB | 83 KB a junk row's replay | < 100 KB |\n",
            grown);
    }
    return 0;
}

// Inserted by the database itself: a million rows in seconds.
void bulk(net::Database& db, std::int64_t rows) {
    // Both branches build the same mix: every tenth row is unverified, with a reason and a claim
    // but no identity, and the others are verified with an identity and no claim. Row 10 is
    // unverified at level 2. Scores are random, so they differ from run to run.
    if (db.postgres()) {
        db.query(
            "INSERT INTO results (identity, entry_key, entry_claim, name_bytes, score, level, verified, why, sent)"
            " SELECT CASE WHEN i % 10 = 0 THEN NULL ELSE 'id' || i END, 'k' || i,"
            " CASE WHEN i % 10 = 0 THEN 'k' || i ELSE NULL END, substring(decode(md5(i::text), 'hex') from 1 for 8),"
            " (random() * 100000)::int, 1 + i % 9, CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END,"
            " CASE WHEN i % 10 = 0 THEN 'unproven' ELSE NULL END,"
            " to_char(to_timestamp(1767225600 + i) AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\".000000Z\"')"
            " FROM generate_series(1, " +
            std::to_string(rows) + ") AS i");
    } else {
        // SQLite counts the rows with a recursive query, which gives row 1 even when fewer are
        // asked for. The time is written in the same form as in the PostgreSQL branch.
        db.query(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
            ") INSERT INTO results (identity, entry_key, entry_claim, name_bytes, score, level, verified, why, sent)"
            " SELECT CASE WHEN i % 10 = 0 THEN NULL ELSE 'id' || i END, 'k' || i,"
            " CASE WHEN i % 10 = 0 THEN 'k' || i ELSE NULL END, randomblob(8), abs(random()) % 100000, 1 + i % 9,"
            " CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, CASE WHEN i % 10 = 0 THEN 'unproven' ELSE NULL END,"
            " strftime('%Y-%m-%dT%H:%M:%S.000000Z', 1767225600 + i, 'unixepoch') FROM n");
    }
    // These rows did not pass through the store, so the totals kept beside them are built here
    // from the table itself. Each pair of verified and level gets its whole total in stripe 0,
    // which makes 18 rows once there are 90 results or more.
    db.query("DELETE FROM result_counts");
    db.query(
        "INSERT INTO result_counts (verified, level, stripe, total) SELECT verified, level, 0, COUNT(*) FROM results"
        " WHERE hidden = 0 GROUP BY verified, level");
}

struct Spread {
    double p50;
    double p99;
};

// Runs the work one call after another and keeps each call's milliseconds. At least one round is
// needed, or there is nothing to index.
template <typename Work>
Spread timed(int rounds, Work work) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point start = Clock::now();
        work();
        ms.push_back(seconds(Clock::now() - start) * 1000);
    }
    std::sort(ms.begin(), ms.end());
    // With 300 rounds these are places 150 and 297 of the sorted times, so p99 is the third
    // slowest call.
    return {ms[ms.size() / 2], ms[ms.size() * 99 / 100]};
}

int lists(net::Pool& pool, std::int64_t rows) {
    fresh(pool);
    {
        net::Pool::Lease db = pool.take();
        const Clock::time_point start = Clock::now();
        // One transaction holds the rows and their totals. It must be committed before the next
        // statement, because PostgreSQL refuses VACUUM inside a transaction; the analysis gives
        // the query planner figures for the new rows.
        db->begin();
        bulk(*db, rows);
        db->commit();
        db->query(db->postgres() ? "VACUUM ANALYZE results" : "ANALYZE");
        std::fprintf(stderr, "store_bench: %lld rows inserted in %.1f s\n", static_cast<long long>(rows),
                     seconds(Clock::now() - start));
    }
    net::Store store(pool);
    constexpr int kRounds = 300;
    net::ListQuery first;
    net::ListQuery deep;
    deep.offset = 50000;
    net::ListQuery keyed;
    // The cursor comes from the page at offset 50000, so the keyset page starts where that one
    // ends and the two are compared at nearly the same depth.
    keyed.after = store.list(deep).next;
    net::ListQuery level;
    level.level = 5;
    // The page at this offset must not be empty, so a ROWS of 50,000 or fewer is too small for
    // this mode.
    const std::int64_t someId = store.list(deep).results.front().id;
    const Spread lookup = timed(kRounds, [&] { store.result(someId); });
    // Interleaved, so that none of them has the machine to itself.
    std::vector<Spread> spreads;
    for (const net::ListQuery* q : {&first, &keyed, &deep, &level}) {
        spreads.push_back(timed(kRounds, [&] { store.list(*q); }));
    }
    // Names and goals are matched to the queries above by position, so a query added to that list
    // needs an entry in both arrays.
    const char* names[] = {"first page", "keyset page (after row 50,050)", "offset=50000", "level 5, first page"};
    const char* goals[] = {"p50 <= 2, p99 <= 10", "p50 <= 2, p99 <= 10", "p50 <= 5", ""};
    for (std::size_t i = 0; i < spreads.size(); ++i) {
        std::printf("| list, %s, %lld results: p50 / p99 ms | %.3f / %.3f | %.3f / %.3f one row by id | %s |\n",
                    names[i], static_cast<long long>(rows), spreads[i].p50, spreads[i].p99, lookup.p50, lookup.p99,
                    goals[i]);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: store_bench writes|flood|list DB [ROWS]\n");
        return 2;
    }
    const std::string mode = argv[1];
    // Failures thrown on this thread, from the database or from a ROWS that is not a number, end
    // as a message and status 1; wrong usage gives 2.
    try {
        net::Pool pool(net::databaseOpener(argv[2]), 32);
        if (mode == "writes") return writes(pool);
        if (mode == "flood") return flood(pool);
        if (mode == "list") return lists(pool, argc > 3 ? std::stoll(argv[3]) : 1000000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "store_bench: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "store_bench: no mode %s\n", mode.c_str());
    return 2;
}
