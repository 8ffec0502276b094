// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/store.h"

#include <algorithm>
#include <array>

#include "net/text.h"

namespace net {
namespace {

// Keeps results and shells in SQL tables on SQLite or PostgreSQL, over connections borrowed from a
// pool. migrate() has to run first, since the queries name the tables and columns it makes. Reads
// lease a connection for a single statement, while changes go through inTransaction(). Rows come
// back as optional strings and are turned into structs by position, so a column list and its
// reader must change together. Hiding only sets a flag: the reads skip hidden rows, but keep() and
// keepShell() still find them, so sending an entry again does not bring it back.
struct Migration {
    std::vector<std::string_view> sqlite;
    std::vector<std::string_view> postgres;
};

// Never change a migration once released: add the next one.
const std::array<Migration, 2> kMigrations{{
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
}};

// SQL NULL counts as 0; text that does not start with a number makes std::stoll throw.
std::int64_t number(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }

// resultFrom() reads these by position. The count row in list() must have the same nine columns in
// the same order, plus its sort marker.
constexpr const char* kResultColumns =
    "id, name_bytes, score, level, verified, why, sent, worm IS NOT NULL, replay IS NOT NULL";

StoredResult resultFrom(const Row& row) {
    StoredResult r;
    r.id = number(row[0]);
    r.nameBytes = row[1].value_or("");
    r.score = static_cast<int>(number(row[2]));
    r.level = static_cast<int>(number(row[3]));
    r.verified = number(row[4]) != 0;
    r.why = row[5];
    r.sent = row[6].value_or("");
    // PostgreSQL answers a boolean as "t" or "f", SQLite as 1 or 0.
    auto truth = [](const std::optional<std::string>& v) { return v && (*v == "t" || *v == "1"); };
    r.hasWorm = truth(row[7]);
    r.hasReplay = truth(row[8]);
    return r;
}

// The condition is pasted into the SQL, so it must be fixed text with its values passed in params.
// It may end in an ORDER BY, which then decides the row that LIMIT 1 keeps; keep() uses this.
std::optional<StoredResult> resultWhere(Database& db, const std::string& where, const std::vector<Value>& params) {
    const std::vector<Row> rows = db.query(
        std::string("SELECT ") + kResultColumns + " FROM results WHERE " + where + " LIMIT 1", params);
    if (rows.empty()) return std::nullopt;
    return resultFrom(rows.front());
}

// Empty bytes are stored as NULL, so that IS NOT NULL in kResultColumns means there is something
// to fetch, and COALESCE in keep() can fall back to the worm already stored.
Value optionalBlob(const std::string& bytes) { return bytes.empty() ? Value::null() : Value::blob(bytes); }

StoredShell shellFrom(const Row& row) {
    StoredShell s;
    s.name = row[0].value_or("");
    s.sha256 = row[1].value_or("");
    s.bytes = number(row[2]);
    s.sent = row[3].value_or("");
    s.colours = number(row[4]) != 0;
    return s;
}

// The CASE gives 0 or 1 on both databases, so shellFrom() can read it with number(); a bare
// PostgreSQL boolean would arrive as "t" or "f" and make that throw.
constexpr const char* kShellColumns = "name, sha256, LENGTH(pcx), sent, CASE WHEN colours IS NULL THEN 0 ELSE 1 END";

}  // namespace

// A version is the count of migrations applied, so kMigrations[v] leads from version v to v + 1.
int latestSchema() { return static_cast<int>(kMigrations.size()); }

// Creates its table when missing, so even a new database can be asked. COALESCE turns the empty
// table's NULL into 0, and an aggregate without GROUP BY always gives one row, so front() is
// there.
int schemaVersion(Database& db) {
    db.query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    return static_cast<int>(number(db.query("SELECT COALESCE(MAX(version), 0) FROM schema_version").front()[0]));
}

// All the steps share one transaction: a failure in a later one also undoes the earlier ones and
// their version rows. upTo must not exceed latestSchema(), as it bounds the index into
// kMigrations. A database already at upTo or beyond it is left as it is.
void migrate(Database& db, int upTo) {
    for (int attempt = 1;; ++attempt) {
        try {
            db.begin();
            // Two processes starting on one PostgreSQL migrate one after the other.
            if (db.postgres()) db.query("SELECT pg_advisory_xact_lock(80900001)");
            const int version = schemaVersion(db);
            if (version > latestSchema()) {
                throw DatabaseError("the database has schema " + std::to_string(version) +
                                    ", newer than this program's " + std::to_string(latestSchema()));
            }
            // A new database starts at 0, runs kMigrations[0] and records 1, then runs
            // kMigrations[1] and records 2. One at version 1 gets only the indexes.
            for (int v = version; v < upTo; ++v) {
                const Migration& m = kMigrations[static_cast<std::size_t>(v)];
                for (std::string_view statement : db.postgres() ? m.postgres : m.sqlite) db.query(statement);
                // Each step adds a row instead of changing one, which is why schemaVersion() takes
                // the MAX.
                db.query("INSERT INTO schema_version (version) VALUES (?)", {Value::integer(v + 1)});
            }
            db.commit();
            return;
        } catch (const Conflict&) {
            db.rollback();
            // Up to 19 conflicts start the whole attempt over, version check included; the
            // twentieth goes to the caller.
            if (attempt >= 20) throw;
        } catch (...) {
            db.rollback();
            throw;
        }
    }
}

namespace {

// What identifies a result that no replay proves: its name bytes, score and level.
std::string entryKey(const std::string& nameBytes, int score, int level) {
    // Hex digits cannot contain the colon, so the three parts cannot run into each other: name
    // "AB", score 1200 and level 3 give "4142:1200:3". The keys are stored, so a changed format
    // would no longer match existing rows.
    return hex(nameBytes) + ":" + std::to_string(score) + ":" + std::to_string(level);
}

}  // namespace

StoredResult Store::keep(const JudgedEntry& entry, const std::string& sent) {
    const std::string key = entryKey(entry.nameBytes, entry.score, entry.level);
    // An entry marked verified but without a game hash has no identity of its own to be found by,
    // so it is kept as unproven. The prefixes "game:" and "entry:" keep the two kinds apart in the
    // one unique column.
    const bool proven = entry.verified && !entry.gameSha256.empty();
    const std::string identity = proven ? "game:" + entry.gameSha256 : "entry:" + key;
    const std::string returning = std::string(" RETURNING ") + kResultColumns;
    // The function may run again after a conflict, so it does nothing but database work, on values
    // fixed before it starts.
    return inTransaction(pool_, [&](Database& db) {
        if (proven) {
            // The same game sent again changes nothing: the stored name, replay and worm stay
            // those of the first sending.
            if (std::optional<StoredResult> found = resultWhere(db, "identity = ?", {Value::text(identity)})) {
                return *found;
            }
            // The same result sent before without a replay that proved it.
            const std::vector<Row> upgraded = db.query(
                "UPDATE results SET identity = ?, verified = 1, why = NULL, replay = ?, worm = COALESCE(?, worm)"
                " WHERE identity = ?" +
                    returning,
                {Value::text(identity), optionalBlob(entry.replay), optionalBlob(entry.wormPng),
                 Value::text("entry:" + key)});
            // At most one row, since identity is unique. It keeps its id and its sent time, so
            // among equal scores it ranks by when it was first sent, not by when the proof came.
            if (!upgraded.empty()) return resultFrom(upgraded.front());
        } else if (std::optional<StoredResult> found = resultWhere(
                       db, "identity = ? OR (entry_key = ? AND verified = 1) ORDER BY verified, id",
                       {Value::text(identity), Value::text(key)})) {
            // Itself, or a later table carrying on a result already proven.
            return *found;
        }
        // A unique identity: a process that added it meanwhile makes this a conflict, and the retry finds it.
        const std::vector<Row> added = db.query(
            "INSERT INTO results (identity, entry_key, name_bytes, score, level, verified, why, replay, worm, sent)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" +
                returning,
            {Value::text(identity), Value::text(key), Value::blob(entry.nameBytes), Value::integer(entry.score),
             Value::integer(entry.level), Value::integer(proven ? 1 : 0),
             proven ? Value::null() : Value::text(entry.why.empty() ? "no replay proves it" : entry.why),
             optionalBlob(entry.replay), optionalBlob(entry.wormPng), Value::text(sent)});
        return resultFrom(added.front());
    });
}

// Counts the shown verified results ahead of this one and adds one. The comparison must follow the
// order of list(): score, then sent, then id. With scores 900, 700 and 700, the later 700 has two
// ahead and is third. Comparing sent as text works for the fixed-width times that isoTime()
// writes.
std::optional<std::int64_t> Store::place(const StoredResult& r) {
    if (!r.verified) return std::nullopt;
    Pool::Lease db = pool_.take();
    const std::vector<Row> rows = db->query(
        "SELECT COUNT(*) FROM results WHERE hidden = 0 AND verified = 1 AND"
        " (score > ? OR (score = ? AND (sent < ? OR (sent = ? AND id < ?))))",
        {Value::integer(r.score), Value::integer(r.score), Value::text(r.sent), Value::text(r.sent),
         Value::integer(r.id)});
    return number(rows.front()[0]) + 1;
}

ResultPage Store::list(bool verifiedOnly, int limit, int offset) {
    Pool::Lease db = pool_.take();
    // Used for both the count and the page, so the total covers exactly the rows that paging can
    // reach.
    const std::string where = verifiedOnly ? "hidden = 0 AND verified = 1" : "hidden = 0";
    // The count and the page in one statement: one round trip, one snapshot.
    const std::vector<Row> rows = db->query(
        std::string("SELECT COUNT(*) AS id, NULL AS name_bytes, 0 AS score, 0 AS level, 0 AS verified, NULL AS why,"
                    " NULL AS sent, NULL AS w, NULL AS r, 0 AS o FROM results WHERE ") +
            where + " UNION ALL SELECT * FROM (SELECT " + kResultColumns + ", 1 FROM results WHERE " + where +
            " ORDER BY score DESC, sent, id LIMIT ? OFFSET ?) AS page ORDER BY o, score DESC, sent, id",
        {Value::integer(limit), Value::integer(offset)});
    ResultPage page;
    // The count row has o = 0 and page rows have o = 1, so it sorts first, and it is there even
    // when the page is empty. With 25 matches, limit 10 and offset 20, six rows come back: the
    // total 25, then five results.
    page.total = number(rows.front()[0]);
    for (std::size_t i = 1; i < rows.size(); ++i) page.results.push_back(resultFrom(rows[i]));
    return page;
}

std::optional<StoredResult> Store::result(std::int64_t id) {
    Pool::Lease db = pool_.take();
    return resultWhere(*db, "id = ? AND hidden = 0", {Value::integer(id)});
}

std::optional<std::string> Store::worm(std::int64_t id) {
    Pool::Lease db = pool_.take();
    const std::vector<Row> rows = db->query("SELECT worm FROM results WHERE id = ? AND hidden = 0",
                                            {Value::integer(id)});
    // Nullopt stands for an unknown id, a hidden result and a result without a worm alike.
    return rows.empty() ? std::nullopt : rows.front()[0];
}

std::optional<std::string> Store::replay(std::int64_t id) {
    Pool::Lease db = pool_.take();
    const std::vector<Row> rows = db->query("SELECT replay FROM results WHERE id = ? AND hidden = 0",
                                            {Value::integer(id)});
    // An unproven result can have a replay too, as keep() stores whatever replay the entry
    // carries.
    return rows.empty() ? std::nullopt : rows.front()[0];
}

Store::ShellKept Store::keepShell(const std::string& name, const std::string& pcx,
                                  const std::optional<std::string>& colours, const std::string& preview,
                                  const std::string& sha256, const std::string& sent) {
    return inTransaction(pool_, [&](Database& db) {
        const std::vector<Row> rows = db.query("SELECT sha256 FROM shells WHERE name_key = ?",
                                               {Value::text(lowered(name))});
        // The hash alone decides, and nothing is overwritten. A hidden shell still holds its name:
        // the same hash answers Same, another answers NameTaken.
        if (!rows.empty()) return rows.front()[0] == sha256 ? ShellKept::Same : ShellKept::NameTaken;
        // name_key is the primary key, so two processes adding one name at once cannot both
        // succeed. The name is also stored as sent, to be shown with its own letter case.
        db.query(
            "INSERT INTO shells (name_key, name, sha256, pcx, colours, preview, sent) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {Value::text(lowered(name)), Value::text(name), Value::text(sha256), Value::blob(pcx),
             colours ? Value::blob(*colours) : Value::null(), Value::blob(preview), Value::text(sent)});
        return ShellKept::Added;
    });
}

std::optional<StoredShell> Store::shell(const std::string& name) {
    Pool::Lease db = pool_.take();
    const std::vector<Row> rows = db->query(std::string("SELECT ") + kShellColumns +
                                                " FROM shells WHERE name_key = ? AND hidden = 0",
                                            {Value::text(lowered(name))});
    if (rows.empty()) return std::nullopt;
    return shellFrom(rows.front());
}

// Sorting by name_key keeps upper and lower case from splitting the order.
std::vector<StoredShell> Store::shells() {
    Pool::Lease db = pool_.take();
    std::vector<StoredShell> all;
    for (const Row& row :
         db->query(std::string("SELECT ") + kShellColumns + " FROM shells WHERE hidden = 0 ORDER BY name_key")) {
        all.push_back(shellFrom(row));
    }
    return all;
}

std::optional<std::string> Store::shellFile(const std::string& name, ShellFile which) {
    // A column name cannot be a bound parameter, so it is picked from three fixed words; the name
    // from the caller is still bound.
    const char* column = which == ShellFile::Picture ? "pcx" : which == ShellFile::Colours ? "colours" : "preview";
    Pool::Lease db = pool_.take();
    const std::vector<Row> rows = db->query(std::string("SELECT ") + column +
                                                " FROM shells WHERE name_key = ? AND hidden = 0",
                                            {Value::text(lowered(name))});
    // Also nullopt for a shell that is shown but was sent without colours.
    return rows.empty() ? std::nullopt : rows.front()[0];
}

// RETURNING gives a row for each one matched, so the answer is true as well for a result that was
// already hidden.
bool Store::hideResult(std::int64_t id) {
    return inTransaction(pool_, [&](Database& db) {
        return !db.query("UPDATE results SET hidden = 1 WHERE id = ? RETURNING id", {Value::integer(id)}).empty();
    });
}

bool Store::hideShell(const std::string& name) {
    return inTransaction(pool_, [&](Database& db) {
        return !db.query("UPDATE shells SET hidden = 1 WHERE name_key = ? RETURNING name_key",
                         {Value::text(lowered(name))})
                    .empty();
    });
}

}  // namespace net
