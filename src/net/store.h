// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The net list and the shell gallery as the database keeps them: one schema
// on SQLite and PostgreSQL, made and migrated here, and every change a
// transaction that several server processes may run at once without losing
// or doubling anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/db.h"
#include "net/judge.h"

namespace net {

// The schema's versions, in order; migrate() brings a database up to `upTo`.
int latestSchema();
// Throws DatabaseError for a database of a newer schema than this program's.
void migrate(Database& db, int upTo = latestSchema());
int schemaVersion(Database& db);

struct StoredResult {
    std::int64_t id = 0;
    std::string nameBytes;
    int score = 0;
    int level = 0;
    bool verified = false;
    std::optional<std::string> why;
    std::string sent;
    bool hasWorm = false;
    bool hasReplay = false;
};

struct ResultPage {
    std::int64_t total = 0;
    std::vector<StoredResult> results;
};

struct StoredShell {
    std::string name;
    std::string sha256;
    std::int64_t bytes = 0;
    std::string sent;
    bool colours = false;
};

enum class ShellFile { Picture, Colours, Preview };

class Store {
public:
    explicit Store(Pool& pool) : pool_(pool) {}

    // The result this entry is: found by its identity (the SHA-256 of its
    // replay's game when verified, else its name bytes, score and level) or
    // added. The first sender's name is kept; a result first sent without a
    // proving replay becomes verified when one comes.
    StoredResult keep(const JudgedEntry& entry, const std::string& sent);
    // Its place among the verified results shown, or nullopt when it is not one.
    std::optional<std::int64_t> place(const StoredResult& result);
    // Best first, then the earliest sent.
    ResultPage list(bool verifiedOnly, int limit, int offset);
    std::optional<StoredResult> result(std::int64_t id);
    std::optional<std::string> worm(std::int64_t id);
    std::optional<std::string> replay(std::int64_t id);

    enum class ShellKept { Added, Same, NameTaken };
    // Names are compared without letter case, as the shell catalogue does.
    ShellKept keepShell(const std::string& name, const std::string& pcx, const std::optional<std::string>& colours,
                        const std::string& preview, const std::string& sha256, const std::string& sent);
    std::optional<StoredShell> shell(const std::string& name);
    std::vector<StoredShell> shells();
    std::optional<std::string> shellFile(const std::string& name, ShellFile which);

    // Takes an entry out of view without deleting it; false where there is none.
    bool hideResult(std::int64_t id);
    bool hideShell(const std::string& name);

private:
    Pool& pool_;
};

}  // namespace net
