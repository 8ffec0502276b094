// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/store.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>

#include "net/text.h"

namespace net {
namespace {

// One schema step, written once for each engine. migrate() runs the list of the engine it is on
// from first to last, then `after` where it is set. The entry at index v takes a database from
// version v to v + 1, so the order of kMigrations is the numbering.
struct Migration {
    std::vector<std::string_view> sqlite;
    std::vector<std::string_view> postgres;
    // What the statements cannot do, run after them in the same transaction.
    void (*after)(Database&, const Reprove&) = nullptr;
};

// Declared ahead because kMigrations holds its address, while its body needs kResultIndexes and
// number(), which come after the table.
void resultsOfGames(Database& db, const Reprove& reprove);

// Never change a migration once released: add the next one.
const std::array<Migration, 3> kMigrations{{
    {{
         "CREATE TABLE results (id INTEGER PRIMARY KEY AUTOINCREMENT, identity TEXT NOT NULL UNIQUE,"
         " entry_key TEXT NOT NULL, name_bytes BLOB NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
         " verified INTEGER NOT NULL, why TEXT, replay BLOB, worm BLOB, sent TEXT NOT NULL,"
         " hidden INTEGER NOT NULL DEFAULT 0)",
         "CREATE TABLE shells (name_key TEXT PRIMARY KEY, name TEXT NOT NULL, sha256 TEXT NOT NULL,"
         " pcx BLOB NOT NULL, colours BLOB, preview BLOB NOT NULL, sent TEXT NOT NULL,"
         " hidden INTEGER NOT NULL DEFAULT 0)",
     },
     {
         "CREATE TABLE results (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, identity TEXT NOT NULL UNIQUE,"
         " entry_key TEXT NOT NULL, name_bytes BYTEA NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
         " verified INTEGER NOT NULL, why TEXT, replay BYTEA, worm BYTEA, sent TEXT NOT NULL,"
         " hidden INTEGER NOT NULL DEFAULT 0)",
         "CREATE TABLE shells (name_key TEXT PRIMARY KEY, name TEXT NOT NULL, sha256 TEXT NOT NULL,"
         " pcx BYTEA NOT NULL, colours BYTEA, preview BYTEA NOT NULL, sent TEXT NOT NULL,"
         " hidden INTEGER NOT NULL DEFAULT 0)",
     }},
    // The list's order and the lookup of an unproven result, so neither reads the whole table.
    {{
         "CREATE INDEX results_list ON results (hidden, verified, score DESC, sent, id)",
         "CREATE INDEX results_entry ON results (entry_key)",
     },
     {
         "CREATE INDEX results_list ON results (hidden, verified, score DESC, sent, id)",
         "CREATE INDEX results_entry ON results (entry_key)",
     }},
    // A result is its game: `identity` is the proven game's (NULL for an
    // unproven row), `entry_claim` the name bytes, score and level of the one
    // row an unproven send of them finds. Both unique, so that no two writers
    // can add one result twice.
    {{
         "CREATE TABLE results_new (id INTEGER PRIMARY KEY AUTOINCREMENT, identity TEXT, entry_key TEXT NOT NULL,"
         " entry_claim TEXT, name_bytes BLOB NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
         " verified INTEGER NOT NULL, why TEXT, replay BLOB, worm BLOB, sent TEXT NOT NULL,"
         " hidden INTEGER NOT NULL DEFAULT 0, address TEXT)",
         "INSERT INTO results_new (id, entry_key, name_bytes, score, level, verified, why, replay, worm, sent, hidden)"
         " SELECT id, entry_key, name_bytes, score, level, verified, why, replay, worm, sent, hidden FROM results",
         "DROP TABLE results",
         "ALTER TABLE results_new RENAME TO results",
         "CREATE TABLE results_gone (id INTEGER PRIMARY KEY, into_id INTEGER NOT NULL)",
         "CREATE TABLE result_counts (verified INTEGER NOT NULL, level INTEGER NOT NULL, stripe INTEGER NOT NULL,"
         " total INTEGER NOT NULL, PRIMARY KEY (verified, level, stripe))",
         "CREATE TABLE sends (address TEXT NOT NULL, at INTEGER NOT NULL)",
         "CREATE INDEX sends_address ON sends (address, at)",
     },
     {
         "ALTER TABLE results DROP CONSTRAINT results_identity_key",
         "ALTER TABLE results ALTER COLUMN identity DROP NOT NULL",
         "UPDATE results SET identity = NULL",
         "ALTER TABLE results ADD COLUMN entry_claim TEXT, ADD COLUMN address TEXT",
         "DROP INDEX results_list",
         "DROP INDEX results_entry",
         "CREATE TABLE results_gone (id BIGINT PRIMARY KEY, into_id BIGINT NOT NULL)",
         "CREATE TABLE result_counts (verified INTEGER NOT NULL, level INTEGER NOT NULL, stripe INTEGER NOT NULL,"
         " total BIGINT NOT NULL, PRIMARY KEY (verified, level, stripe))",
         "CREATE TABLE sends (address TEXT NOT NULL, at BIGINT NOT NULL)",
         "CREATE INDEX sends_address ON sends (address, at)",
     },
     resultsOfGames},
}};

// Made after the rows are merged, the same on both engines. Each list in its
// own order, shown rows only, so that a page reads only its own rows.
constexpr std::array<std::string_view, 9> kResultIndexes{
    "CREATE UNIQUE INDEX results_identity ON results (identity)",
    "CREATE UNIQUE INDEX results_claim ON results (entry_claim)",
    "CREATE INDEX results_verified ON results (score DESC, sent, id) WHERE hidden = 0 AND verified = 1",
    "CREATE INDEX results_verified_level ON results (level, score DESC, sent, id) WHERE hidden = 0 AND verified = 1",
    "CREATE INDEX results_unverified ON results (score DESC, sent, id) WHERE hidden = 0 AND verified = 0",
    "CREATE INDEX results_unverified_level ON results (level, score DESC, sent, id)"
    " WHERE hidden = 0 AND verified = 0",
    "CREATE INDEX results_address ON results (address, sent) WHERE verified = 0",
    "CREATE INDEX results_unverified_sent ON results (sent) WHERE verified = 0",
    "INSERT INTO result_counts (verified, level, stripe, total)"
    " SELECT verified, level, 0, COUNT(*) FROM results WHERE hidden = 0 GROUP BY verified, level",
};

// Values arrive as text. NULL reads as 0, so a caller that must tell the two apart has to look at
// the optional itself; text that does not start with a number makes std::stoll throw.
std::int64_t number(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }

// Read by position: resultFrom() takes columns 0 to 8, and foundWhere() and keepOne() take
// `hidden` at 9, so a change of order must be made in all of them. It serves both SELECT and
// RETURNING. The replay and the picture are only tested for NULL, so that a list does not load
// their bytes.
constexpr const char* kResultColumns =
    "id, name_bytes, score, level, verified, why, sent, worm IS NOT NULL, replay IS NOT NULL, hidden";

// PostgreSQL answers a boolean as "t" or "f", SQLite as 1 or 0.
bool truth(const std::optional<std::string>& v) { return v && (*v == "t" || *v == "1"); }

// Expects a row of kResultColumns. Column 9, `hidden`, is left to the callers that need it, since
// StoredResult is filled without it.
StoredResult resultFrom(const Row& row) {
    StoredResult r;
    r.id = number(row[0]);
    r.nameBytes = row[1].value_or("");
    r.score = static_cast<int>(number(row[2]));
    r.level = static_cast<int>(number(row[3]));
    r.verified = number(row[4]) != 0;
    r.why = row[5];
    r.sent = row[6].value_or("");
    r.hasWorm = truth(row[7]);
    r.hasReplay = truth(row[8]);
    return r;
}

// A stored row with what keepOne() decides by: a hidden row is still found, so that sending it
// again does not add a shown copy.
struct Found {
    StoredResult result;
    bool hidden = false;
    bool proven = false;
};

// `where` is pasted into the statement, so it must be fixed text with a ? for each value, and the
// values go in `params`. One row is enough, as the callers ask by id, identity or entry_claim,
// each of them unique.
std::optional<Found> foundWhere(Database& db, const std::string& where, const std::vector<Value>& params) {
    const std::vector<Row> rows = db.query(
        std::string("SELECT ") + kResultColumns + " FROM results WHERE " + where + " LIMIT 1", params);
    if (rows.empty()) return std::nullopt;
    Found f{resultFrom(rows.front()), number(rows.front()[9]) != 0, false};
    f.proven = f.result.verified;
    return f;
}

// Empty bytes become NULL, not an empty blob, because hasWorm and hasReplay are read as IS NOT
// NULL.
Value optionalBlob(const std::string& bytes) { return bytes.empty() ? Value::null() : Value::blob(bytes); }

// What identifies a result that no replay proves: its name bytes, score and level.
std::string entryKey(const std::string& nameBytes, int score, int level) {
    // In hex the name cannot contain the colon that separates the fields, so two different results
    // cannot give one key. The name bytes "AB" with score 500 and level 3 give "4142:500:3".
    return hex(nameBytes) + ":" + std::to_string(score) + ":" + std::to_string(level);
}

// The shown rows' totals, kept beside them in the same transaction: the
// changes of a transaction gathered, then written last, so that the rows of
// the totals are held only for the commit.
class Totals {
public:
    // Changes to one total add up before anything is written: a row added (+1) and another of its
    // level dropped (-1) in the same transaction come to 0, and write() then leaves that total
    // alone.
    void add(bool verified, int level, std::int64_t change) { changes_[{verified, level}] += change; }

    // Call it once the transaction's rows are changed, and on the same Database, so that rows and
    // totals commit or roll back together.
    void write(Database& db) {
        // On PostgreSQL each total is kept in stripes, so that concurrent
        // sends of one level seldom wait for each other's row; a total is
        // their sum.
        constexpr std::size_t kStripes = 32;
        static std::atomic<std::size_t> threads{0};
        // A thread draws its number at its first write and keeps it. The 33rd thread draws 32, and
        // 32 % 32 = 0 puts it on the first thread's stripe; that costs only some waiting. A single
        // stripe may go below zero when one thread adds a row and another removes it, so only the
        // sum means anything.
        thread_local const std::size_t ownStripe = threads++ % kStripes;
        const std::int64_t stripe = db.postgres() ? static_cast<std::int64_t>(ownStripe) : 0;
        // The map is ordered by verified, then level, so two transactions on one stripe take their
        // row locks in the same order and do not deadlock here.
        for (const auto& [of, change] : changes_) {
            if (change == 0) continue;
            // The database does the adding, on the row as it stands at that moment. Reading the
            // total and writing back a sum would lose a change committed in between.
            db.query(
                "INSERT INTO result_counts (verified, level, stripe, total) VALUES (?, ?, ?, ?)"
                " ON CONFLICT (verified, level, stripe) DO UPDATE SET total = result_counts.total + excluded.total",
                {Value::integer(of.first ? 1 : 0), Value::integer(of.second), Value::integer(stripe),
                 Value::integer(change)});
        }
        // A second write() must not count the same changes again.
        changes_.clear();
    }

private:
    // From (verified, level) to the net change in the number of shown rows.
    std::map<std::pair<bool, int>, std::int64_t> changes_;
};

// On PostgreSQL the writers of one key (a result's, an address's) go one
// after the other: what one reads after the lock, the other has committed.
// The unique keys hold without it; it only spares the retries.
void lockKey(Database& db, int space, const std::string& key) {
    // SQLite needs no lock here, as it lets only one transaction write at a time. PostgreSQL frees
    // this one by itself at commit or rollback. Two keys with the same hashtext only wait for each
    // other without need.
    if (db.postgres())
        db.query("SELECT pg_advisory_xact_lock(?, hashtext(?))", {Value::integer(space), Value::text(key)});
}
// The lock's first number keeps results and addresses apart, even where their texts hash alike.
constexpr int kResultKeys = 1;
constexpr int kAddressKeys = 2;

// A stored replay proves something else now: play each again, and merge the
// rows that prove one game, as sends in their order would have found them.
void resultsOfGames(Database& db, const Reprove& reprove) {
    // A row as it was before the merge. `identity` is filled only when its replay proves a game
    // now; empty means unproven, whatever the old `verified` column said.
    struct Stored {
        std::int64_t id;
        std::string key;
        std::optional<std::string> replay;
        std::optional<std::string> worm;
        std::optional<std::string> why;
        bool hidden;
        std::string identity;
    };
    std::vector<Stored> rows;
    // Oldest first, with the id to settle equal times: the grouping below relies on it to make the
    // first row of a group its earliest.
    for (const Row& row : db.query("SELECT id, entry_key, verified, replay, worm, why, hidden FROM results"
                                   " ORDER BY sent, id")) {
        Stored s{number(row[0]), row[1].value_or(""), row[3], row[4], row[5], number(row[6]) != 0, {}};
        if (s.replay) {
            const Reproof proof = reprove(*s.replay);
            if (proof.ok) {
                s.identity = proof.identity;
            } else {
                // The old reason no longer holds once the replay has been played again, so the new
                // one replaces it.
                s.why = proof.reason.empty() ? "no replay proves it" : proof.reason;
            }
        }
        // Every row without an identity leaves here with a reason, because the UPDATE further down
        // dereferences `why` for a group that has no proof.
        if (s.identity.empty() && !s.why) s.why = "no replay proves it";
        rows.push_back(std::move(s));
    }
    // The rows that become one result. `first` and `proof` are indexes into `rows` and may differ,
    // as when an unproven send came before the one that proved it. `claims` says that this group
    // holds the entry_claim of its key, which only one group may.
    struct Group {
        std::size_t first;                 // its earliest row: the one kept
        std::optional<std::size_t> proof;  // its earliest proven row
        bool hidden = false;
        bool claims = false;
        std::vector<std::size_t> merged;
    };
    std::vector<Group> groups;
    std::map<std::string, std::size_t> byIdentity;
    std::map<std::string, std::size_t> byClaim;
    // Say four rows share one key: unproven, proving game X, proving game Y, unproven. The first
    // opens group 0 and claims the key; the second joins and proves it. The third finds group 0
    // proven by another game and opens group 1, without the claim. The fourth joins group 0
    // through the claim. Two results remain.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Stored& s = rows[i];
        std::optional<std::size_t> into;
        if (!s.identity.empty()) {
            // The same game wins over the same key. Only when no group has this game may the row
            // prove an unproven group with its name, score and level; a group that another game
            // has proven is left as it is.
            if (auto it = byIdentity.find(s.identity); it != byIdentity.end()) {
                into = it->second;
            } else if (auto claim = byClaim.find(s.key); claim != byClaim.end() && !groups[claim->second].proof) {
                into = claim->second;
            }
        } else if (auto claim = byClaim.find(s.key); claim != byClaim.end()) {
            into = claim->second;
        }
        if (!into) {
            into = groups.size();
            groups.push_back({i, std::nullopt, false, false, {}});
            // The first group of a key keeps the claim. A later one stores NULL there, which the
            // unique index on entry_claim allows any number of times.
            if (!byClaim.contains(s.key)) {
                byClaim[s.key] = *into;
                groups[*into].claims = true;
            }
        } else {
            groups[*into].merged.push_back(i);
        }
        Group& g = groups[*into];
        // One hidden row hides the whole group, so that a merge does not bring back what was
        // hidden.
        g.hidden = g.hidden || s.hidden;
        // Only the first proof counts. A later proven row gets into a proven group just by having
        // the same identity, so it has nothing to add.
        if (!s.identity.empty() && !g.proof) {
            g.proof = i;
            byIdentity[s.identity] = *into;
        }
    }
    for (const Group& g : groups) {
        const Stored& kept = rows[g.first];
        // The kept row keeps its own id, name and time, and takes the identity, replay and picture
        // from the row that proved the game.
        const Stored* proof = g.proof ? &rows[*g.proof] : nullptr;
        db.query(
            "UPDATE results SET identity = ?, entry_claim = ?, verified = ?, why = ?, replay = ?, worm = ?,"
            " hidden = ? WHERE id = ?",
            {proof ? Value::text(proof->identity) : Value::null(), g.claims ? Value::text(kept.key) : Value::null(),
             Value::integer(proof ? 1 : 0), proof ? Value::null() : Value::text(*kept.why),
             proof ? Value::blob(*proof->replay) : Value::null(),
             proof && proof->worm ? Value::blob(*proof->worm) : Value::null(), Value::integer(g.hidden ? 1 : 0),
             Value::integer(kept.id)});
        // The ids of merged rows stay on record in results_gone, which lets lookup() answer Gone
        // for them and not Missing.
        for (const std::size_t m : g.merged) {
            db.query("DELETE FROM results WHERE id = ?", {Value::integer(rows[m].id)});
            db.query("INSERT INTO results_gone (id, into_id) VALUES (?, ?)",
                     {Value::integer(rows[m].id), Value::integer(kept.id)});
        }
    }
    // Last, because the unique indexes need the final identities and claims, and the closing
    // INSERT counts the shown rows as they are after the merge.
    for (std::string_view statement : kResultIndexes) db.query(statement);
}

// Expects a row of kShellColumns, by position.
StoredShell shellFrom(const Row& row) {
    StoredShell s;
    s.name = row[0].value_or("");
    s.sha256 = row[1].value_or("");
    s.bytes = number(row[2]);
    s.sent = row[3].value_or("");
    s.colours = number(row[4]) != 0;
    return s;
}

// Gives the picture's size and whether colours exist, without fetching either blob.
constexpr const char* kShellColumns = "name, sha256, LENGTH(pcx), sent, CASE WHEN colours IS NULL THEN 0 ELSE 1 END";

}  // namespace

// Versions count from 1, the first migration's, so the number of migrations is the newest version.
int latestSchema() { return static_cast<int>(kMigrations.size()); }

// Creates its table when it is missing, so even asking may write; a new database then answers 0.
// Each migration adds a row and the highest is the current version.
int schemaVersion(Database& db) {
    db.query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    return static_cast<int>(number(db.query("SELECT COALESCE(MAX(version), 0) FROM schema_version").front()[0]));
}

// All pending steps share one transaction: if one throws, the database keeps the version it had.
// From version 1 with upTo 3 it runs kMigrations[1] and [2] and records 2 and 3. An upTo at or
// below the current version changes nothing; one above latestSchema() would index past the table.
void migrate(Database& db, int upTo, const Reprove& reprove) {
    retried([&] {
        try {
            db.begin();
            // Two processes starting on one PostgreSQL migrate one after the other.
            if (db.postgres()) db.query("SELECT pg_advisory_xact_lock(80900001)");
            // Read only after the lock is held, so that a process that had to wait sees the steps
            // the other one committed and does not run them again.
            const int version = schemaVersion(db);
            // A newer program's tables may not fit the statements here, so the start is refused
            // before anything is changed.
            if (version > latestSchema()) {
                throw DatabaseError("the database has schema " + std::to_string(version) +
                                    ", newer than this program's " + std::to_string(latestSchema()));
            }
            for (int v = version; v < upTo; ++v) {
                const Migration& m = kMigrations[static_cast<std::size_t>(v)];
                for (std::string_view statement : db.postgres() ? m.postgres : m.sqlite) db.query(statement);
                if (m.after) m.after(db, reprove);
                db.query("INSERT INTO schema_version (version) VALUES (?)", {Value::integer(v + 1)});
            }
            db.commit();
        } catch (...) {
            // The rollback comes before the rethrow, so that another try begins without an open
            // transaction; the bare `throw` keeps the exception's type for retried().
            db.rollback();
            throw;
        }
    });
}

// Score, time, id and place, joined by underscores: score 1200, id 7 and place 3 give "1200_", the
// time, then "_7_3". The time must hold no underscore, or keyFromText() would count too many
// parts.
std::string keyText(const ListKey& key) {
    return std::to_string(key.score) + "_" + key.sent + "_" + std::to_string(key.id) + "_" + std::to_string(key.place);
}

// The reverse of keyText(). Anything that does not have its form gives nullopt, not an exception.
std::optional<ListKey> keyFromText(std::string_view text) {
    std::vector<std::string_view> parts;
    // Empty parts are kept, so a doubled or trailing underscore changes the count or leaves a part
    // empty and is not quietly skipped.
    for (std::size_t at = 0;;) {
        const std::size_t cut = text.find('_', at);
        parts.push_back(text.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at));
        if (cut == std::string_view::npos) break;
        at = cut + 1;
    }
    if (parts.size() != 4 || parts[1].empty() || parts[1].size() > 40) return std::nullopt;
    // Only the characters a written time needs: digits, capitals, hyphen, colon and dot. A small
    // letter is refused too.
    for (const char c : parts[1]) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-' || c == ':' || c == '.';
        if (!allowed) return std::nullopt;
    }
    // Only the score's sign is handled here: it is cut off before wholeNumber() and put back in
    // the result, so "-5" is read as 5 and returned as -5.
    const bool negative = parts[0].starts_with('-');
    const std::optional<long long> score = wholeNumber(negative ? parts[0].substr(1) : parts[0]);
    const std::optional<long long> id = wholeNumber(parts[2]);
    const std::optional<long long> place = wholeNumber(parts[3]);
    if (!score || !id || !place) return std::nullopt;
    return ListKey{negative ? -*score : *score, std::string(parts[1]), *id, *place};
}

// The store's own threads leave the process's signals to the thread that waits for them.
void blockSignals() {
    sigset_t all;
    sigfillset(&all);
    // This sets the calling thread's mask only, which is why each thread calls it as the first
    // thing it does.
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

// The sends' writes on SQLite: one connection, one transaction for every
// send waiting, each answered only after the commit that holds it. Writers on
// one SQLite file only queue for its lock; one fsync then serves many sends.
class Writer {
public:
    explicit Writer(Pool& pool) : pool_(pool), thread_([this] { run(); }) {}
    // Jobs already queued are still committed, as run() returns only once the queue is empty. The
    // pool must outlive the Writer, since the thread uses it until the join.
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        waiting_.notify_all();
        thread_.join();
    }

    // Runs work in the writer's next transaction; rethrows what it threw, or
    // the commit's error.
    void write(const std::function<void(Database&)>& work) {
        // The job lives on the caller's stack and the queue holds only its address, so this call
        // must not return before `done` is set, whatever happened to the work.
        Job job{&work, nullptr};
        std::unique_lock lock(mutex_);
        jobs_.push_back(&job);
        waiting_.notify_all();
        done_.wait(lock, [&] { return job.done; });
        if (job.error) std::rethrow_exception(job.error);
    }

private:
    // `work` points at the caller's function. The writer's thread sets `error` without the lock;
    // the caller reads it only after seeing `done` under the lock, which orders the two.
    struct Job {
        const std::function<void(Database&)>* work;
        std::exception_ptr error;
        bool done = false;
    };

    void run() {
        blockSignals();
        std::unique_lock lock(mutex_);
        for (;;) {
            waiting_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Reached with an empty queue only when stopping; while jobs are left, the loop goes
            // on even after the stop.
            if (jobs_.empty()) return;
            // Everything waiting becomes one batch. The lock is let go while it commits, so sends
            // that arrive meanwhile can queue up, and they form the next batch.
            std::vector<Job*> batch(jobs_.begin(), jobs_.end());
            jobs_.clear();
            lock.unlock();
            commitAll(batch);
            lock.lock();
            // Set after the commit and under the lock. From here a caller may return and its Job
            // be gone, so the batch's pointers must not be used again.
            for (Job* job : batch) job->done = true;
            done_.notify_all();
        }
    }

    void commitAll(const std::vector<Job*>& batch) {
        try {
            // A Lease does not move: made in place.
            if (!db_) db_.reset(new Pool::Lease(pool_.take()));
            Database& db = **db_;
            db.begin();
            // Each send in a savepoint of its own: one that fails leaves the others.
            for (Job* job : batch) {
                db.query("SAVEPOINT send");
                try {
                    (*job->work)(db);
                    db.query("RELEASE send");
                } catch (...) {
                    job->error = std::current_exception();
                    db.query("ROLLBACK TO send");
                    // ROLLBACK TO undoes the work but leaves the savepoint standing; the release
                    // removes it before the next job opens one of the same name.
                    db.query("RELEASE send");
                }
            }
            db.commit();
        } catch (...) {
            // The database went away or refused the commit: every send of the
            // batch is told so, and the next batch starts on a new connection.
            const std::exception_ptr error = std::current_exception();
            for (Job* job : batch) {
                // A job that failed in its own savepoint keeps its own error, which says more than
                // the batch's.
                if (!job->error) job->error = error;
            }
            if (db_) {
                abandon(*db_);
                db_->discard();
                db_.reset();
            }
        }
    }

    Pool& pool_;
    // Held from one batch to the next, not taken for each. Empty before the first batch and after
    // a failed one.
    std::unique_ptr<Pool::Lease> db_;
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::condition_variable done_;
    std::deque<Job*> jobs_;
    bool stopping_ = false;
    // Declared last, so that the mutex, the conditions and the queue exist before the thread
    // starts to use them.
    std::thread thread_;
};

namespace {

bool onPostgres(Pool& pool) {
    Pool::Lease db = pool.take();
    return db->postgres();
}

// One entry of a send, in the send's transaction.
KeptEntry keepOne(Database& db, const SentEntry& entry, const std::string& address, const std::string& sent,
                  const StoreOptions& options, Totals& totals) {
    // An entry ends in one of four ways. A known game, or an unproven send whose key is claimed,
    // answers with the stored row. A proof for an unproven row upgrades that row. Anything else is
    // inserted, and that includes a new game whose key belongs to a result proven by another game;
    // it is stored without a claim.
    const std::string key = entryKey(entry.nameBytes, entry.score, entry.level);
    const bool proven = !entry.identity.empty();
    lockKey(db, kResultKeys, key);
    const std::string returning = std::string(" RETURNING ") + kResultColumns;
    // The place stays empty here: Store::keep() works it out after the commit.
    auto kept = [](const Row& row) { return KeptEntry{number(row[9]) != 0, resultFrom(row), std::nullopt}; };
    std::optional<Found> claimed;
    if (proven) {
        if (std::optional<Found> found = foundWhere(db, "identity = ?", {Value::text(entry.identity)})) {
            return {found->hidden, found->result, std::nullopt};
        }
        claimed = foundWhere(db, "entry_claim = ?", {Value::text(key)});
        // The upgrade keeps the row's id and sent time, so the result ranks by when it was first
        // sent. Its address is cleared, because only unproven rows count against an address.
        if (claimed && !claimed->proven) {
            // The same result sent before without a replay that proved it.
            const std::vector<Row> upgraded = db.query(
                "UPDATE results SET identity = ?, verified = 1, why = NULL, replay = ?, worm = ?, address = NULL"
                " WHERE id = ? AND identity IS NULL" +
                    returning,
                {Value::text(entry.identity), optionalBlob(entry.replay), optionalBlob(entry.wormPng),
                 Value::integer(claimed->result.id)});
            // Another writer proved it meanwhile: try the send again.
            if (upgraded.empty()) throw Conflict("a result was proven meanwhile");
            // Hidden rows are not in the totals, so only a shown one moves from the unverified
            // count of its level to the verified one.
            if (!claimed->hidden) {
                totals.add(false, entry.level, -1);
                totals.add(true, entry.level, 1);
            }
            return kept(upgraded.front());
        }
    } else if ((claimed = foundWhere(db, "entry_claim = ?", {Value::text(key)}))) {
        // Itself, or a result of those bytes, score and level proven already.
        return {claimed->hidden, claimed->result, std::nullopt};
    }
    // Unique keys: a writer that added the same meanwhile makes this a
    // Conflict, and the send's retry finds its row.
    const std::vector<Row> added = db.query(
        "INSERT INTO results (identity, entry_key, entry_claim, name_bytes, score, level, verified, why, replay, worm,"
        " sent, address) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" +
            returning,
        {proven ? Value::text(entry.identity) : Value::null(), Value::text(key),
         claimed ? Value::null() : Value::text(key), Value::blob(entry.nameBytes), Value::integer(entry.score),
         Value::integer(entry.level), Value::integer(proven ? 1 : 0),
         proven ? Value::null() : Value::text(entry.why.empty() ? "no replay proves it" : entry.why),
         proven ? optionalBlob(entry.replay) : Value::null(), proven ? optionalBlob(entry.wormPng) : Value::null(),
         Value::text(sent), proven ? Value::null() : Value::text(address)});
    totals.add(proven, entry.level, 1);
    if (!proven) {
        // An address keeps only its newest unproven rows.
        lockKey(db, kAddressKeys, address);
        // The OFFSET skips the newest rows that may stay, and what is left is deleted: with 3
        // allowed and 4 present, the oldest goes. SQLite accepts OFFSET only after a LIMIT, hence
        // the large one. Hidden rows neither count nor go, so they stay hidden when sent again.
        const std::vector<Row> dropped = db.query(
            "DELETE FROM results WHERE id IN (SELECT id FROM results WHERE address = ? AND verified = 0"
            " AND hidden = 0 ORDER BY sent DESC, id DESC LIMIT 1000000 OFFSET ?) RETURNING level",
            {Value::text(address), Value::integer(options.unverifiedPerAddress)});
        // Dropped rows leave no trace in results_gone, so lookup() answers Missing for their ids.
        for (const Row& row : dropped) totals.add(false, static_cast<int>(number(row[0])), -1);
    }
    return kept(added.front());
}

}  // namespace

Store::Store(Pool& pool, StoreOptions options) : pool_(pool), options_(options) {
    // PostgreSQL lets several connections write at once, so there each send has a transaction of
    // its own. An empty writer_ is how keep() and takeSend() know which way to go.
    if (!onPostgres(pool_)) writer_ = std::make_unique<Writer>(pool_);
}

// Defined here because Writer is a complete type only in this file, and the unique_ptr needs that
// to delete it.
Store::~Store() = default;

// All entries of one send are kept or none, and the answers come in the order of the entries.
std::vector<KeptEntry> Store::keep(const std::vector<SentEntry>& entries, const std::string& address,
                                   const std::string& sent) {
    std::vector<KeptEntry> kept;
    auto work = [&](Database& db) {
        // The work may run again after a conflict, so it starts from nothing: the answers of the
        // failed try are dropped and the totals are gathered anew.
        kept.clear();
        Totals totals;
        for (const SentEntry& entry : entries) kept.push_back(keepOne(db, entry, address, sent, options_, totals));
        totals.write(db);
    };
    if (writer_) {
        writer_->write(work);
    } else {
        inTransaction(pool_, [&](Database& db) {
            work(db);
            return true;
        });
    }
    // Places are counted after the commit, on another connection, which could not see the rows
    // before it. Hidden results get no place, and place() gives none to unproven ones.
    for (KeptEntry& k : kept) {
        if (!k.hidden) k.place = place(k.result);
    }
    return kept;
}

// One more than the number of shown, verified rows ahead of this one. Equal scores go by earlier
// time, then lower id, which must stay the order of list(). With 900 and an earlier 700 stored, a
// new 700 gets 1 + 1 + 1 = 3.
std::optional<std::int64_t> Store::place(const StoredResult& r) {
    if (!r.verified) return std::nullopt;
    Pool::Lease db = pool_.take();
    // Two ranges of the list's index, each read without a sort.
    const std::vector<Row> rows = db->query(
        "SELECT (SELECT COUNT(*) FROM results WHERE hidden = 0 AND verified = 1 AND score > ?) +"
        " (SELECT COUNT(*) FROM results WHERE hidden = 0 AND verified = 1 AND score = ? AND (sent, id) < (?, ?))",
        {Value::integer(r.score), Value::integer(r.score), Value::text(r.sent), Value::integer(r.id)});
    return number(rows.front()[0]) + 1;
}

// Pages either follow a key, which stays right when rows are added above it and does not read the
// rows it skips, or start at an offset. Level 0 means all levels.
ResultPage Store::list(const ListQuery& query) {
    Pool::Lease db = pool_.take();
    const bool verified = query.view == View::Verified;
    std::string where = verified ? "hidden = 0 AND verified = 1" : "hidden = 0 AND verified = 0";
    std::vector<Value> params;
    if (query.level != 0) {
        where += " AND level = ?";
        params.push_back(Value::integer(query.level));
    }
    constexpr const char* kOrder = " ORDER BY score DESC, sent, id";
    const int limit = std::max(query.limit, 0);
    ResultPage page;
    // The page's ids from the list's index alone, then their rows; one row
    // more than the page tells whether another follows.
    std::string ids;
    std::vector<Value> idParams;
    if (query.after) {
        const ListKey& a = *query.after;
        // What follows the key is two ranges: the same score with a later time or id, then any
        // lower score. Each is limited to a page and one row, since either may have to fill the
        // page alone.
        ids = "SELECT id FROM (SELECT id FROM results WHERE " + where +
              " AND score = ? AND (sent, id) > (?, ?) ORDER BY sent, id LIMIT ?) AS same UNION ALL"
              " SELECT id FROM (SELECT id FROM results WHERE " +
              where + " AND score < ?" + kOrder + " LIMIT ?) AS lower";
        // The values must follow the question marks: the filter, score, time, id and limit of the
        // first range, then the filter, score and limit of the second.
        idParams = params;
        for (const Value& v :
             {Value::integer(a.score), Value::text(a.sent), Value::integer(a.id), Value::integer(limit + 1)}) {
            idParams.push_back(v);
        }
        idParams.insert(idParams.end(), params.begin(), params.end());
        idParams.push_back(Value::integer(a.score));
        idParams.push_back(Value::integer(limit + 1));
        // The key holds the place of the last row already shown, so this page starts one after it.
        page.firstPlace = a.place + 1;
    } else {
        ids = "SELECT id FROM results WHERE " + where + kOrder + " LIMIT ? OFFSET ?";
        idParams = params;
        idParams.push_back(Value::integer(limit + 1));
        idParams.push_back(Value::integer(std::max<std::int64_t>(query.offset, 0)));
        page.firstPlace = std::max<std::int64_t>(query.offset, 0) + 1;
    }
    // IN keeps no order, so the rows are sorted again, and the outer limit cuts the ids of both
    // ranges down to one page and one row.
    const std::vector<Row> rows = db->query(
        std::string("SELECT ") + kResultColumns + " FROM results WHERE id IN (" + ids + ")" + kOrder + " LIMIT ?", [&] {
            idParams.push_back(Value::integer(limit + 1));
            return idParams;
        }());
    for (const Row& row : rows) page.results.push_back(resultFrom(row));
    // With a limit of 20, a 21st row proves that more follow and is dropped. The key is made from
    // the 20th: on the first page its place is 1 + 20 - 1 = 20, and the next page starts at 21.
    if (static_cast<int>(page.results.size()) > limit) {
        page.results.resize(static_cast<std::size_t>(limit));
        const StoredResult& last = page.results.back();
        page.next = ListKey{last.score, last.sent, last.id, page.firstPlace + limit - 1};
    }
    // The total is for the whole view, not the page. The sum runs over the stripes, and over the
    // levels too when none is asked for; COALESCE covers a level without any row, where SUM gives
    // NULL.
    std::string totalWhere = "verified = ?";
    std::vector<Value> totalParams{Value::integer(verified ? 1 : 0)};
    if (query.level != 0) {
        totalWhere += " AND level = ?";
        totalParams.push_back(Value::integer(query.level));
    }
    page.total = number(
        db->query("SELECT COALESCE(SUM(total), 0) FROM result_counts WHERE " + totalWhere, totalParams).front()[0]);
    return page;
}

// The results table is asked first, then the merged ids. Only Shown comes with a result; a hidden
// one is told apart but its content is not given.
ResultLookup Store::lookup(std::int64_t id) {
    Pool::Lease db = pool_.take();
    if (std::optional<Found> found = foundWhere(*db, "id = ?", {Value::integer(id)})) {
        if (found->hidden) return {Presence::Hidden, std::nullopt};
        return {Presence::Shown, found->result};
    }
    if (!db->query("SELECT into_id FROM results_gone WHERE id = ?", {Value::integer(id)}).empty()) {
        return {Presence::Gone, std::nullopt};
    }
    return {Presence::Missing, std::nullopt};
}

// Hidden, merged and unknown ids all give nullopt; a caller that must tell them apart uses
// lookup().
std::optional<StoredResult> Store::result(std::int64_t id) { return lookup(id).result; }

// nullopt stands both for a row that is not shown and verified and for one stored without a
// picture.
std::optional<std::string> Store::worm(std::int64_t id) {
    Pool::Lease db = pool_.take();
    const std::vector<Row> rows = db->query("SELECT worm FROM results WHERE id = ? AND hidden = 0 AND verified = 1",
                                            {Value::integer(id)});
    return rows.empty() ? std::nullopt : rows.front()[0];
}

// Given on the same terms as worm(): shown and verified rows only.
std::optional<std::string> Store::replay(std::int64_t id) {
    Pool::Lease db = pool_.take();
    const std::vector<Row> rows = db->query("SELECT replay FROM results WHERE id = ? AND hidden = 0 AND verified = 1",
                                            {Value::integer(id)});
    return rows.empty() ? std::nullopt : rows.front()[0];
}

// True when the result exists, even if it was hidden before; false for an unknown id. The UPDATE
// matches only a shown row, so hiding one twice lowers its total once.
bool Store::hideResult(std::int64_t id) {
    return inTransaction(pool_, [&](Database& db) {
        const std::vector<Row> rows = db.query(
            "UPDATE results SET hidden = 1 WHERE id = ? AND hidden = 0 RETURNING verified, level",
            {Value::integer(id)});
        if (rows.empty()) return !db.query("SELECT id FROM results WHERE id = ?", {Value::integer(id)}).empty();
        Totals totals;
        totals.add(number(rows.front()[0]) != 0, static_cast<int>(number(rows.front()[1])), -1);
        totals.write(db);
        return true;
    });
}

// `now` is in seconds. Times are compared as text, which works only while `sent` is written in the
// same form as isoTime() gives. With 30 days to keep, the limit lies 30 * 86400 = 2592000 seconds
// back. Returns how many results went.
std::int64_t Store::expire(std::int64_t now) {
    const std::string before = isoTime(std::chrono::system_clock::time_point(
        std::chrono::seconds(now - std::int64_t{86400} * options_.keepUnverifiedDays)));
    return inTransaction(pool_, [&](Database& db) {
        // Hidden rows stay, so that they stay hidden when sent again.
        const std::vector<Row> dropped = db.query(
            "DELETE FROM results WHERE verified = 0 AND hidden = 0 AND sent < ? RETURNING level",
            {Value::text(before)});
        Totals totals;
        for (const Row& row : dropped) totals.add(false, static_cast<int>(number(row[0])), -1);
        totals.write(db);
        // `at` is in milliseconds, hence the factor. takeSend() clears old sends only for the
        // address that calls; this clears those of addresses that do not come back.
        db.query("DELETE FROM sends WHERE at < ?", {Value::integer((now - 60) * 1000)});
        return static_cast<std::int64_t>(dropped.size());
    });
}

// Counts the sends of the last 60 seconds, not of a clock minute. Gives nullopt when the send may
// go on, and has then recorded it; otherwise the seconds to wait. The time is in milliseconds.
std::optional<int> Store::takeSend(const std::string& address, int perMinute, std::int64_t nowMs) {
    std::optional<int> wait;
    auto work = [&](Database& db) {
        wait.reset();
        // Without the lock two sends at once could both count one below the limit and both pass.
        // The prefix makes it another key than the bare address keepOne() locks.
        lockKey(db, kAddressKeys, "send " + address);
        constexpr std::int64_t kMinute = 60000;
        db.query("DELETE FROM sends WHERE address = ? AND at <= ?",
                 {Value::text(address), Value::integer(nowMs - kMinute)});
        const std::vector<Row> rows = db.query("SELECT COUNT(*), MIN(at) FROM sends WHERE address = ?",
                                               {Value::text(address)});
        // A perMinute of 0 would refuse every send here, so a caller that means no limit must not
        // ask.
        if (number(rows.front()[0]) >= perMinute) {
            // The wait ends when the oldest send turns a minute old, rounded up to whole seconds.
            // Oldest at 10000, now 25500: 44500 ms are left, which gives 45. A refused send is not
            // recorded, so asking again does not lengthen the wait.
            const std::int64_t ms = number(rows.front()[1]) + kMinute - nowMs;
            wait = static_cast<int>(std::max<std::int64_t>(1, (ms + 999) / 1000));
            return;
        }
        db.query("INSERT INTO sends (address, at) VALUES (?, ?)", {Value::text(address), Value::integer(nowMs)});
    };
    if (writer_) {
        retried([&] {
            writer_->write(work);
            return true;
        });
    } else {
        inTransaction(pool_, [&](Database& db) {
            work(db);
            return true;
        });
    }
    return wait;
}

// Removes old results once at the start and then every hour. The thread starts inside the
// initializer list, so the mutex, condition and flag it uses must be declared before thread_ in
// the class.
Expiry::Expiry(Store& store)
    : store_(store), thread_([this] {
          blockSignals();
          std::unique_lock lock(mutex_);
          do {
              // Not held during the database work, so the destructor can set the flag meanwhile.
              lock.unlock();
              try {
                  store_.expire(std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
              } catch (const std::exception& e) {
                  // An error is reported and the next hour tries again; an exception leaving the
                  // thread would end the whole program.
                  std::fprintf(stderr, "dodiruda-net: cannot remove old unverified results: %s\n", e.what());
              }
              // The wait needs the lock, and it checks the flag before it sleeps, so a stop that
              // came during the removal is seen at once.
              lock.lock();
          } while (!stop_.wait_for(lock, std::chrono::hours(1), [this] { return stopping_; }));
      }) {}

// The flag is set under the lock so that the notice cannot fall between the thread's check and its
// sleep. The join waits for a removal under way, so the Store must outlive this object.
Expiry::~Expiry() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

// Names are compared lowered, so two that differ only in case are one shell. The first to come
// keeps the name.
Store::ShellKept Store::keepShell(const std::string& name, const std::string& pcx,
                                  const std::optional<std::string>& colours, const std::string& preview,
                                  const std::string& sha256, const std::string& sent) {
    return inTransaction(pool_, [&](Database& db) {
        const std::vector<Row> rows = db.query("SELECT sha256, hidden FROM shells WHERE name_key = ?",
                                               {Value::text(lowered(name))});
        if (!rows.empty()) {
            // The hash alone decides whether it is the same shell. A hidden shell answers
            // NameTaken even for the same hash, so that sending it again neither shows it nor
            // frees its name.
            const bool same = rows.front()[0] == sha256 && number(rows.front()[1]) == 0;
            return same ? ShellKept::Same : ShellKept::NameTaken;
        }
        db.query(
            "INSERT INTO shells (name_key, name, sha256, pcx, colours, preview, sent) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {Value::text(lowered(name)), Value::text(name), Value::text(sha256), Value::blob(pcx),
             colours ? Value::blob(*colours) : Value::null(), Value::blob(preview), Value::text(sent)});
        return ShellKept::Added;
    });
}

// A hidden shell gives nullopt, just like an unknown name.
std::optional<StoredShell> Store::shell(const std::string& name) {
    Pool::Lease db = pool_.take();
    const std::vector<Row> rows = db->query(std::string("SELECT ") + kShellColumns +
                                                " FROM shells WHERE name_key = ? AND hidden = 0",
                                            {Value::text(lowered(name))});
    if (rows.empty()) return std::nullopt;
    return shellFrom(rows.front());
}

std::vector<StoredShell> Store::shells() {
    Pool::Lease db = pool_.take();
    std::vector<StoredShell> all;
    for (const Row& row :
         db->query(std::string("SELECT ") + kShellColumns + " FROM shells WHERE hidden = 0 ORDER BY name_key")) {
        all.push_back(shellFrom(row));
    }
    return all;
}

// The column name is pasted into the statement, but it is one of three fixed words, not the
// caller's text. nullopt means no shown shell of that name, or one stored without colours.
std::optional<std::string> Store::shellFile(const std::string& name, ShellFile which) {
    const char* column = which == ShellFile::Picture ? "pcx" : which == ShellFile::Colours ? "colours" : "preview";
    Pool::Lease db = pool_.take();
    const std::vector<Row> rows = db->query(std::string("SELECT ") + column +
                                                " FROM shells WHERE name_key = ? AND hidden = 0",
                                            {Value::text(lowered(name))});
    return rows.empty() ? std::nullopt : rows.front()[0];
}

// True also when the shell was hidden already, false only for an unknown name. The row stays,
// which keeps its name taken in keepShell(). Shells have no totals to adjust.
bool Store::hideShell(const std::string& name) {
    return inTransaction(pool_, [&](Database& db) {
        return !db.query("UPDATE shells SET hidden = 1 WHERE name_key = ? RETURNING name_key",
                         {Value::text(lowered(name))})
                    .empty();
    });
}

}  // namespace net
