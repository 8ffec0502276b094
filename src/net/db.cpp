// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/db.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "files/create.h"

namespace net {
namespace {

// Runs SQL on SQLite or PostgreSQL behind one Database interface and shares the open connections
// among callers. databaseOpener picks the kind from the spec and gives a function that opens one
// connection; Pool calls it when no idle connection is left and fewer than most_ exist. Both kinds
// take `?` parameters, return each row's values as bytes, and throw Conflict for clashes or
// DatabaseError for other failures. A transaction runs begin, queries, then commit, or abandon
// when it failed. backupSqlite stands apart, with connections of its own.
class Sqlite final : public Database {
public:
    explicit Sqlite(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open may still leave a handle, which holds the message and must be closed.
            // The message is copied first, since closing frees it.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError("cannot open " + path + ": " + why);
        }
        // A writer waits for another (sleeping in SQLite's busy handler)
        // rather than failing; WAL lets readers go on beside it.
        sqlite3_busy_timeout(db_, 10000);
        try {
            settings();
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the handle is
            // closed here.
            close();
            throw;
        }
    }
    ~Sqlite() override { close(); }

    void settings() {
        query("PRAGMA journal_mode=WAL", {});
        // FULL: a send acknowledged survives a power cut (in WAL, NORMAL is
        // durable only up to the last checkpoint). The sends' writer commits
        // many in one transaction, so the sync is shared.
        query("PRAGMA synchronous=FULL", {});
    }

    std::vector<Row> query(std::string_view sql, const std::vector<Value>& params) override {
        // The statement belongs to the cache, so it is reset after use and not finalized. The
        // reset also happens when a step throws; until then the statement would hold its read
        // lock, and a later run could not bind to it.
        sqlite3_stmt* statement = prepared(sql);
        // Ready for its next run, its parameters (our bytes) let go.
        const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> done(statement, [](sqlite3_stmt* s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        });
        for (std::size_t i = 0; i < params.size(); ++i) {
            const Value& v = params[i];
            // SQLite counts parameters from 1: params[0] goes to the first `?`.
            const int at = static_cast<int>(i + 1);
            switch (v.kind) {
                case Value::Kind::Null: sqlite3_bind_null(statement, at); break;
                case Value::Kind::Int: sqlite3_bind_int64(statement, at, v.number); break;
                case Value::Kind::Text:
                    sqlite3_bind_text(statement, at, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
                    break;
                case Value::Kind::Blob:
                    sqlite3_bind_blob(statement, at, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
                    break;
            }
        }
        std::vector<Row> rows;
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            // fail() reads the connection's error before the reset in `done` runs, so the message
            // is still that of this step.
            if (step != SQLITE_ROW) fail();
            Row row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                // The type is asked before the value is read, as reading may convert it. A NULL
                // still gets an element, so that the columns after it keep their positions.
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back();
                    continue;
                }
                // The bytes are fetched before their count, because the fetch may convert the
                // value: an integer 42 becomes the two characters "42". They are copied at once,
                // since the next step invalidates the pointer.
                const void* data = sqlite3_column_blob(statement, c);
                const int size = sqlite3_column_bytes(statement, c);
                row.emplace_back(std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
    // where a transaction that has already read can be refused without waiting.
    void begin() override { query("BEGIN IMMEDIATE", {}); }
    void commit() override { query("COMMIT", {}); }
    void rollback() override {
        // SQLite ends a transaction by itself after some errors. Autocommit is then on again, and
        // a ROLLBACK would itself be an error.
        if (!sqlite3_get_autocommit(db_)) query("ROLLBACK", {});
    }
    bool postgres() const override { return false; }

private:
    [[noreturn]] void fail() {
        const int code = sqlite3_extended_errcode(db_);
        const std::string why = sqlite3_errmsg(db_);
        // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xFF is 5, SQLITE_BUSY. The two constraint codes are compared whole, since their
        // low byte is shared by constraints of other kinds, such as NOT NULL.
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY || (code & 0xFF) == SQLITE_BUSY ||
            (code & 0xFF) == SQLITE_LOCKED) {
            throw Conflict(why);
        }
        throw DatabaseError(why);
    }

    // The server runs the same few statements again and again: each is
    // prepared once per connection.
    sqlite3_stmt* prepared(std::string_view sql) {
        if (const auto found = statements_.find(sql); found != statements_.end()) return found->second;
        // A full cache is emptied as a whole: the 65th distinct statement drops the 64 before it.
        // None of them is running then, because query() resets its statement before it returns.
        if (statements_.size() >= kMostStatements) forget();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
            fail();
        }
        statements_.emplace(std::string(sql), statement);
        return statement;
    }
    void forget() {
        for (const auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        statements_.clear();
    }
    void close() {
        // The statements go first: sqlite3_close refuses to close a connection that still has any.
        forget();
        sqlite3_close(db_);
    }

    static constexpr std::size_t kMostStatements = 64;
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

// PostgreSQL numbers its parameters: `?` becomes $1, $2 ... (the statements
// are our own and hold no `?` in their literals).
std::string numbered(std::string_view sql) {
    // "a = ? AND b = ?" becomes "a = $1 AND b = $2".
    std::string out;
    int n = 0;
    for (const char c : sql) {
        if (c == '?') {
            out += '$' + std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

constexpr Oid kByteaOid = 17;

class Postgres final : public Database {
public:
    explicit Postgres(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
            const std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            throw DatabaseError("cannot connect to PostgreSQL: " + why);
        }
        query("SET client_min_messages TO warning", {});
    }
    ~Postgres() override { PQfinish(conn_); }

    std::vector<Row> query(std::string_view sql, const std::vector<Value>& params) override {
        // libpq takes parallel arrays of pointers, lengths and formats. The pointers lead into
        // texts, which therefore has to outlive both possible runs below. A Null parameter keeps
        // its null pointer, which libpq sends as NULL; an empty text has a pointer and length 0,
        // and stays an empty text.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size());
        std::vector<int> formats(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            const Value& v = params[i];
            if (v.kind == Value::Kind::Null) continue;
            texts[i] = v.kind == Value::Kind::Int ? std::to_string(v.number) : v.bytes;
            values[i] = texts[i].data();
            lengths[i] = static_cast<int>(texts[i].size());
            // Format 1 sends a blob's bytes as they are; texts and numbers go in text format, 0.
            formats[i] = v.kind == Value::Kind::Blob ? 1 : 0;
        }
        const std::string statement = numbered(sql);
        const int count = static_cast<int>(params.size());
        auto run = [&] {
            using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;
            if (params.empty())
                return Result(PQexecParams(conn_, statement.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0),
                              PQclear);
            // The statements with parameters are the ones run again and
            // again: each is parsed and planned once per connection.
            auto found = prepared_.find(statement);
            if (found == prepared_.end()) {
                if (prepared_.size() >= kMostPrepared) {
                    Result(PQexec(conn_, "DEALLOCATE ALL"), PQclear);
                    prepared_.clear();
                }
                // named_ only grows, also across a reset or an emptied cache, so a name never
                // meets an older one in the same session: after s64 comes s65.
                const std::string name = "s" + std::to_string(++named_);
                Result made(PQprepare(conn_, name.c_str(), statement.c_str(), count, nullptr), PQclear);
                // A failed prepare is returned as the result, for the status check below to
                // report. It is not cached, so the next call prepares again.
                if (PQresultStatus(made.get()) != PGRES_COMMAND_OK) return made;
                found = prepared_.emplace(statement, name).first;
            }
            return Result(PQexecPrepared(conn_, found->second.c_str(), count, values.data(), lengths.data(),
                                         formats.data(), 0),
                          PQclear);
        };
        // Outside a transaction, the statements are reads or a BEGIN: where the
        // connection was lost (the database restarted), it is made again and the
        // statement run once more.
        // A connection lost outside a transaction (its status is then unknown,
        // not idle) is made again before the statement, too.
        const bool alone = !inTransaction_;
        if (alone && PQstatus(conn_) == CONNECTION_BAD) reset();
        std::unique_ptr<PGresult, void (*)(PGresult*)> result = run();
        // A lost connection often shows only once a statement has failed on it. If connecting
        // again fails too, the first result stays and is reported below.
        if (alone && PQstatus(conn_) == CONNECTION_BAD) {
            reset();
            if (PQstatus(conn_) == CONNECTION_OK) result = run();
        }
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
            // Copied before any reset(), which would replace the connection's message.
            const std::string why = PQerrorMessage(conn_);
            const std::string code = state ? state : "";
            if (code == "23505" || code == "40001" || code == "40P01") throw Conflict(why);
            // A connection lost inside a transaction is made again for the next one.
            if (PQstatus(conn_) == CONNECTION_BAD) reset();
            throw DatabaseError(why);
        }
        std::vector<Row> rows;
        const int rowCount = PQntuples(result.get());
        const int columns = PQnfields(result.get());
        for (int r = 0; r < rowCount; ++r) {
            Row row;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result.get(), r, c)) {
                    row.emplace_back();
                    continue;
                }
                const char* text = PQgetvalue(result.get(), r, c);
                if (PQftype(result.get(), c) != kByteaOid) {
                    row.emplace_back(std::string(text, static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
                    continue;
                }
                // Results are asked for in text format, where a bytea value comes escaped: \x4142
                // stands for the two bytes "AB". PQunescapeBytea allocates its result, which
                // libpq's own PQfreemem has to free.
                std::size_t size = 0;
                unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
                if (bytes == nullptr) throw DatabaseError("out of memory");
                row.emplace_back(std::string(reinterpret_cast<char*>(bytes), size));
                PQfreemem(bytes);
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    void begin() override {
        query("BEGIN", {});
        // Set only after BEGIN has succeeded, so that BEGIN itself still counts as outside a
        // transaction and may be repeated on a new connection.
        inTransaction_ = true;
    }
    void commit() override {
        // Still inside: a COMMIT whose connection was lost must fail, never be
        // run again on a new session, where it would answer for nothing.
        query("COMMIT", {});
        inTransaction_ = false;
    }
    void rollback() override {
        // Cleared first, so that the ROLLBACK may connect again. After a reset the new session is
        // idle and there is nothing to roll back.
        inTransaction_ = false;
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) query("ROLLBACK", {});
    }
    bool postgres() const override { return true; }

private:
    // A new session knows none of the old one's statements.
    void reset() {
        PQreset(conn_);
        // The server forgot its prepared names with the old session; a name kept here would fail
        // when next run.
        prepared_.clear();
        inTransaction_ = false;
    }

    static constexpr std::size_t kMostPrepared = 64;
    PGconn* conn_;
    std::map<std::string, std::string> prepared_;  // statement, its name in the session
    bool inTransaction_ = false;                   // between begin() and commit() or rollback()
    std::int64_t named_ = 0;
};

std::unique_ptr<Database> openSqlite(const std::string& path) { return std::make_unique<Sqlite>(path); }

bool isPostgres(const std::string& spec) {
    return spec.starts_with("postgresql://") || spec.starts_with("postgres://");
}
// The prefix is 7 characters long: "sqlite:scores.db" and "scores.db" both give "scores.db".
std::string sqlitePath(const std::string& spec) { return spec.starts_with("sqlite:") ? spec.substr(7) : spec; }
std::unique_ptr<Database> openPostgres(const std::string& url) { return std::make_unique<Postgres>(url); }

}  // namespace

std::function<std::unique_ptr<Database>()> databaseOpener(const std::string& spec) {
    // Nothing is opened yet. The function holds its own copy of the spec, so it may outlive the
    // caller's string.
    if (isPostgres(spec)) return [spec] { return openPostgres(spec); };
    const std::string path = sqlitePath(spec);
    return [path] { return openSqlite(path); };
}

Pool::Pool(std::function<std::unique_ptr<Database>()> open, std::size_t most) : open_(std::move(open)), most_(most) {}

Pool::Lease Pool::take() {
    std::unique_lock lock(mutex_);
    // made_ counts the connections that are idle, lent out or being opened, and does not exceed
    // most_.
    returned_.wait(lock, [this] { return !idle_.empty() || made_ < most_; });
    if (!idle_.empty()) {
        std::unique_ptr<Database> db = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(db));
    }
    // The place is counted before the lock is let go, so that other threads cannot pass the limit
    // while this one connects. Opening may be slow and would otherwise hold up those who return or
    // take a connection.
    ++made_;
    lock.unlock();
    try {
        return Lease(*this, open_());
    } catch (...) {
        lock.lock();
        // The place is given up again and a waiting thread woken, which may try to open one
        // itself.
        --made_;
        returned_.notify_one();
        throw;
    }
}

void Pool::giveBack(std::unique_ptr<Database> db) {
    {
        std::lock_guard lock(mutex_);
        if (db) {
            idle_.push_back(std::move(db));
        } else {
            // No connection came back, so its place is free for a new one.
            --made_;
        }
    }
    returned_.notify_one();
}

void abandon(Pool::Lease& db) {
    try {
        db->rollback();
    } catch (const std::exception&) {
        // A connection that cannot roll back may still be inside the transaction, and must not go
        // to the next taker.
        db.discard();
    }
}

void backupSqlite(const std::string& spec, const std::string& file) {
    if (isPostgres(spec)) throw DatabaseError("a PostgreSQL database is copied with pg_dump");
    const std::string path = sqlitePath(spec);
    auto open = [](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        const int status = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        // Owned before the status is checked, so that a handle left by a failed open is closed as
        // well.
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> owned(db, sqlite3_close);
        if (status != SQLITE_OK) {
            throw DatabaseError("cannot open " + name + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
        }
        sqlite3_busy_timeout(db, 10000);
        return owned;
    };
    // Without the CREATE flag a missing source is an error, not a new, empty database.
    const auto source = open(path, SQLITE_OPEN_READWRITE);
    // Written beside the file and renamed over it, so that no half copy is left.
    const std::string partial = file + ".partial-" + std::to_string(getpid());
    // A file left under the same name must not be taken for the copy's database.
    removeFile(partial);
    try {
        const auto copy = open(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
        if (backup == nullptr) throw DatabaseError(sqlite3_errmsg(copy.get()));
        // Every page in one step: one read transaction, one consistent state.
        const int step = sqlite3_backup_step(backup, -1);
        // Finishing frees the backup whether or not the step succeeded, so it comes before the
        // check.
        sqlite3_backup_finish(backup);
        if (step != SQLITE_DONE) throw DatabaseError(std::string("cannot copy ") + path + ": " + sqlite3_errstr(step));
        // The copied pages carry the source's WAL mode along. Switching it off leaves the copy as
        // one file, complete without a -wal file beside it.
        const int status = sqlite3_exec(copy.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (status != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(copy.get()));
    } catch (...) {
        removeFile(partial);
        throw;
    }
    // The copy was closed at the end of the try block, before its file is moved.
    if (const std::optional<std::string> error = renameFile(partial, file)) {
        removeFile(partial);
        throw DatabaseError("cannot write " + *error);
    }
}

}  // namespace net
