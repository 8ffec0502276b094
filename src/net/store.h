// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The net list and the shell gallery as the database keeps them: one schema
// on SQLite and PostgreSQL, made and migrated here, and every change a
// transaction that several server processes may run at once without losing
// or doubling anything.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/db.h"

namespace net {

// A stored replay played again by the game's rules: the identity of the game
// it proves, or why it proves none.
struct Reproof {
    bool ok = false;
    std::string identity;
    std::string reason;
};
using Reprove = std::function<Reproof(const std::string& replayText)>;
// Plays the replay on the headless machine (which it starts afresh).
Reproof reproveOnGame(const std::string& replayText);

// The schema's versions, in order; migrate() brings a database up to `upTo`.
// A step that changes what a result is plays every stored replay again with
// `reprove`. Throws DatabaseError for a database of a newer schema than this
// program's.
int latestSchema();
void migrate(Database& db, int upTo = latestSchema(), const Reprove& reprove = reproveOnGame);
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

// Which results a list shows: no list mixes them.
enum class View { Verified, Unverified };

// Where a row stands in its list's order (best score first, then the
// earliest sent), with its place in that list; a page's `next` is its last
// row's, and a query `after` it starts with the row that follows.
struct ListKey {
    std::int64_t score = 0;
    std::string sent;
    std::int64_t id = 0;
    std::int64_t place = 0;
};
// As a link carries it (letters, digits and "-_.:" only), and back;
// nullopt for text that is not one.
std::string keyText(const ListKey& key);
std::optional<ListKey> keyFromText(std::string_view text);

struct ListQuery {
    View view = View::Verified;
    int level = 0;  // 0 for every level, else 1-9
    int limit = 50;
    std::int64_t offset = 0;       // rows skipped, where `after` is not given
    std::optional<ListKey> after;  // the page after this row
};

struct ResultPage {
    std::int64_t total = 0;  // rows in the list, every page
    std::vector<StoredResult> results;
    std::int64_t firstPlace = 1;  // results[i]'s place in the list is firstPlace + i
    std::optional<ListKey> next;  // set when rows follow this page
};

// One entry of a send, as the judge left it.
struct SentEntry {
    std::string nameBytes;  // the game's 8 bytes, padding kept
    int score = 0;
    int level = 0;
    std::string identity;  // the proven game's identity; empty when no replay proves it
    std::string why;       // why not, when not proven
    std::string replay;    // the proving replay (data01.rpl's format); kept only when proven
    std::string wormPng;   // the worm at the end; kept only when proven
};

// What became of a sent entry: its row, or that the keeper hid it.
struct KeptEntry {
    bool hidden = false;
    StoredResult result;                // the stored row, also when hidden
    std::optional<std::int64_t> place;  // among the verified results of every level; nullopt when not one
};

enum class Presence { Shown, Hidden, Gone, Missing };
struct ResultLookup {
    Presence presence = Presence::Missing;  // Gone: merged into another result
    std::optional<StoredResult> result;     // when Shown
};

struct StoredShell {
    std::string name;
    std::string sha256;
    std::int64_t bytes = 0;
    std::string sent;
    bool colours = false;
};

enum class ShellFile { Picture, Colours, Preview };

struct StoreOptions {
    int keepUnverifiedDays = 30;
    int unverifiedPerAddress = 100;
};

class Writer;

class Store {
public:
    explicit Store(Pool& pool, StoreOptions options = {});
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The results a send's entries are, found or added in one transaction,
    // answered after it commits. An unproven entry is the result of its name
    // bytes, score and level; a proven one is its game's (under the name it
    // was first sent with), or else upgrades the unproven result of its name
    // bytes, score and level. `address` is the sender's, kept with unproven
    // rows only, which it bounds.
    std::vector<KeptEntry> keep(const std::vector<SentEntry>& entries, const std::string& address,
                                const std::string& sent);
    // Its place among the verified results of every level, or nullopt when
    // it is not one.
    std::optional<std::int64_t> place(const StoredResult& result);
    ResultPage list(const ListQuery& query);
    ResultLookup lookup(std::int64_t id);
    std::optional<StoredResult> result(std::int64_t id);
    std::optional<std::string> worm(std::int64_t id);
    std::optional<std::string> replay(std::int64_t id);

    enum class ShellKept { Added, Same, NameTaken };
    // Names are compared without letter case, as the shell catalogue does; a
    // hidden shell's name is taken.
    ShellKept keepShell(const std::string& name, const std::string& pcx, const std::optional<std::string>& colours,
                        const std::string& preview, const std::string& sha256, const std::string& sent);
    std::optional<StoredShell> shell(const std::string& name);
    std::vector<StoredShell> shells();
    std::optional<std::string> shellFile(const std::string& name, ShellFile which);

    // Takes an entry out of view without deleting it; false where there is none.
    bool hideResult(std::int64_t id);
    bool hideShell(const std::string& name);

    // Removes the unproven rows older than the options' days, as of `now`
    // (seconds since 1970); returns how many.
    std::int64_t expire(std::int64_t now);

    // Counts a send of `address` at `nowMs` (milliseconds since 1970) among
    // the sends of every process on the database; when it has made
    // `perMinute` in the minute before, the seconds until it may send again
    // instead (and the send is not counted).
    std::optional<int> takeSend(const std::string& address, int perMinute, std::int64_t nowMs);

private:
    Pool& pool_;
    StoreOptions options_;
    std::unique_ptr<Writer> writer_;
};

// Runs store.expire() now and every hour until it is destroyed.
class Expiry {
public:
    explicit Expiry(Store& store);
    ~Expiry();
    Expiry(const Expiry&) = delete;
    Expiry& operator=(const Expiry&) = delete;

private:
    Store& store_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace net
