// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The two databases the server keeps its lists in, SQLite and PostgreSQL,
// behind one small interface: parameterised statements with `?` for each
// parameter, rows of text or bytes, and explicit transactions.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace net {

struct Value {
    enum class Kind { Null, Int, Text, Blob };
    Kind kind = Kind::Null;
    std::int64_t number = 0;
    std::string bytes;

    static Value null() { return {}; }
    static Value integer(std::int64_t n) { return {Kind::Int, n, {}}; }
    static Value text(std::string s) { return {Kind::Text, 0, std::move(s)}; }
    static Value blob(std::string s) { return {Kind::Blob, 0, std::move(s)}; }
};

// A column's value as text (numbers in decimal), or its bytes; nullopt for NULL.
using Row = std::vector<std::optional<std::string>>;

// A statement that lost a race with another writer (a unique key taken
// meanwhile, a serialisation failure, a busy database): the transaction is
// rolled back and may be tried again.
struct Conflict : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Database {
public:
    virtual ~Database() = default;
    virtual std::vector<Row> query(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    // A write transaction: SQLite takes its write lock at once, so two
    // writers never deadlock upgrading read locks.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool postgres() const = 0;
};

// "sqlite:PATH", a bare PATH, or "postgresql://..." (also "postgres://").
std::function<std::unique_ptr<Database>()> databaseOpener(const std::string& spec);

// Connections for the server's threads: one each at a time, made when first
// needed, kept for the next request.
class Pool {
public:
    Pool(std::function<std::unique_ptr<Database>()> open, std::size_t most);

    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Database> db) : pool_(pool), db_(std::move(db)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_.giveBack(std::move(db_)); }
        Database& operator*() { return *db_; }
        Database* operator->() { return db_.get(); }
        // A connection whose state is unknown after a failure is not kept.
        void discard() { db_.reset(); }

    private:
        Pool& pool_;
        std::unique_ptr<Database> db_;
    };

    Lease take();

private:
    void giveBack(std::unique_ptr<Database> db);

    std::function<std::unique_ptr<Database>()> open_;
    std::size_t most_;
    std::size_t made_ = 0;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Database>> idle_;
};

// Runs attempt() again after each Conflict it throws, a bounded number of
// times; the attempt rolls back what it began itself.
template <typename Attempt>
auto retried(Attempt attempt) {
    constexpr int kAttempts = 20;
    for (int n = 1;; ++n) {
        try {
            return attempt();
        } catch (const Conflict&) {
            if (n >= kAttempts) throw;
        }
    }
}

// Rolls back whatever transaction `db` is in; a connection that cannot is
// dropped from the pool.
void abandon(Pool::Lease& db);

// Runs work in a write transaction on a connection of the pool, again after
// each conflict.
template <typename Work>
auto inTransaction(Pool& pool, Work work) {
    return retried([&] {
        Pool::Lease db = pool.take();
        try {
            db->begin();
            auto answer = work(*db);
            db->commit();
            return answer;
        } catch (...) {
            abandon(db);
            throw;
        }
    });
}

// Copies the live SQLite database of `spec` into a new file, consistently,
// with SQLite's online backup; a PostgreSQL database is refused.
void backupSqlite(const std::string& spec, const std::string& file);

}  // namespace net
