// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// dodiruda-net: the server of the net list and the shell gallery, the
// keeper's commands.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/programs.h"
#include "files/create.h"
#include "files/files.h"
#include "net/db.h"
#include "net/judge.h"
#include "net/server.h"
#include "net/store.h"
#include "net/text.h"

namespace {

// Checks a command line in full, then opens the database it names and either serves, hides one
// entry or makes a backup. run fills the options from the words first and acts on them afterwards,
// with the helpers above it turning the database and listen words into usable forms. A backup
// leaves before the pool is made; the other commands go through the pool, the store and the
// migration. Failures thrown on the way end in main as a message and status 1.
constexpr const char* kDefaultDatabase = "sqlite:dodiruda-net.db";

// The running program's own file, beside which its judge lies.
std::string ownExecutable() {
    std::vector<char> path(4096);
    // readlink adds no terminating zero, so the string is built from the returned size; a failure
    // gives an empty path.
    const ssize_t size = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return size > 0 ? std::string(path.data(), static_cast<std::size_t>(size)) : std::string();
}

// Whatever holds "://" counts as PostgreSQL; the rest is an SQLite path, with or without the
// "sqlite:" in front.
bool isPostgres(const std::string& spec) { return spec.find("://") != std::string::npos; }
std::string sqlitePath(const std::string& spec) { return spec.starts_with("sqlite:") ? spec.substr(7) : spec; }

// An SQLite database by its full path, so that every command names the one it opened.
std::string fullDatabase(const std::string& spec) {
    if (isPostgres(spec)) return spec;
    return "sqlite:" + absolutePath(sqlitePath(spec));
}

// The database as it may be printed: a PostgreSQL password left out.
std::string shownDatabase(const std::string& spec) {
    const std::size_t scheme = spec.find("://");
    const std::size_t at = spec.find('@');
    if (scheme == std::string::npos || at == std::string::npos) return spec;
    const std::size_t colon = spec.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return spec;
    return spec.substr(0, colon + 1) + "***" + spec.substr(at);
}

// Changes options only once both the address and the port have passed.
bool parseListen(std::string_view text, net::ServerOptions& options) {
    // The last colon splits the text, so that an IPv6 address keeps its own: [::1]:8080 gives the
    // port 8080 and, without its brackets, the host ::1.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string port(text.substr(colon + 1));
    // Digits only and at most five of them keep std::stoi from throwing; 99999 gets this far and
    // is refused by the range check below. Port 0 is accepted.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    const int number = std::stoi(port);
    if (number > 65535) return false;
    std::string host(text.substr(0, colon));
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    options.host = host;
    options.port = number;
    return true;
}

// Returns the program's exit status. Needs at least one operand, since words[0] is read at once.
int run(const cli::Program& program, const cli::Arguments& arguments) {
    const std::vector<std::string_view>& words = arguments.operands;
    // The words are checked before the database is opened, so that a
    // mistyped command makes no database.
    net::ServerOptions options;
    net::StoreOptions storeOptions;
    // At most one of these three is set by the branches below; with all three empty, the command
    // is serve.
    std::optional<long long> hiddenResult;
    std::optional<std::string> hiddenShell;
    std::optional<std::string> backupFile;
    if (words[0] == "serve") {
        if (words.size() != 1) return cli::usageError(program, "serve takes no more words");
        if (const auto listen = arguments.value("--listen"); listen && !parseListen(*listen, options)) {
            return cli::usageError(program, "--listen takes ADDR:PORT");
        }
        options.site = std::string(arguments.value("--site").value_or(""));
        options.allowOrigin = std::string(arguments.value("--allow-origin").value_or(""));
        options.metricsFrom = std::string(arguments.value("--metrics-from").value_or(""));
        // Assigned only when the option is given, so that otherwise the default in ServerOptions
        // stands.
        if (arguments.has("--trust-proxy")) {
            options.trustedProxy = std::string(arguments.value("--trust-proxy").value_or(""));
        }
        if (const auto rate = arguments.value("--sends-per-minute")) {
            const std::optional<long long> perMinute = net::wholeNumber(*rate);
            // The upper bound keeps the value within an int for the cast below.
            if (!perMinute || *perMinute > 1000000)
                return cli::usageError(program, "--sends-per-minute takes a number");
            options.sendsPerMinute = static_cast<int>(*perMinute);
        }
        if (const auto days = arguments.value("--keep-unverified")) {
            const std::optional<long long> kept = net::wholeNumber(*days);
            if (!kept || *kept < 1 || *kept > 36500)
                return cli::usageError(program, "--keep-unverified takes a number of days from 1 to 36500");
            storeOptions.keepUnverifiedDays = static_cast<int>(*kept);
        }
        options.judge = net::judgeProgramFor(ownExecutable());
    } else if (words[0] == "hide" && words.size() == 3 && words[1] == "result") {
        hiddenResult = net::wholeNumber(words[2]);
        if (!hiddenResult) return cli::usageError(program, "a result's ID is a number");
    } else if (words[0] == "hide" && words.size() == 3 && words[1] == "shell") {
        hiddenShell = std::string(words[2]);
    } else if (words[0] == "backup" && words.size() == 2) {
        backupFile = std::string(words[1]);
    } else {
        return cli::usageError(program, "the command is serve, hide result ID, hide shell NAME or backup FILE");
    }

    const std::string database = fullDatabase(std::string(arguments.value("--db").value_or(kDefaultDatabase)));
    if (words[0] == "serve") {
        std::fprintf(stderr, "dodiruda-net: the database is %s\n", shownDatabase(database).c_str());
    } else {
        // The keeper's commands work on a list that exists, and make none.
        if (!isPostgres(database) && !isPlainFile(sqlitePath(database).c_str())) {
            std::fprintf(stderr, "dodiruda-net: there is no database at %s\n", sqlitePath(database).c_str());
            return 1;
        }
        std::printf("dodiruda-net: the database is %s\n", shownDatabase(database).c_str());
        // Output to a file or pipe is buffered, so without the flush a later error on stderr could
        // appear before this line.
        std::fflush(stdout);
    }
    // Returns before the pool and net::migrate, so a backup does not bring the database up to date
    // first.
    if (backupFile) {
        net::backupSqlite(database, *backupFile);
        std::printf("dodiruda-net: copied to %s\n", absolutePath(*backupFile).c_str());
        return 0;
    }
    // Locals are destroyed in reverse order: the expiry goes before the store it was given, and
    // the store before its pool.
    net::Pool pool(net::databaseOpener(database), net::kConnections);
    net::Store store(pool, storeOptions);
    {
        // The inner block ends the lease once the migration is done, so it is not held through the
        // commands or the serving below. The migration comes before the first call on the store.
        net::Pool::Lease db = pool.take();
        net::migrate(*db);
    }
    if (hiddenResult) {
        if (!store.hideResult(*hiddenResult)) {
            std::fprintf(stderr, "dodiruda-net: there is no result %lld\n", *hiddenResult);
            return 1;
        }
        return 0;
    }
    if (hiddenShell) {
        if (!store.hideShell(*hiddenShell)) {
            std::fprintf(stderr, "dodiruda-net: there is no shell %s\n", hiddenShell->c_str());
            return 1;
        }
        return 0;
    }
    // Old unverified results go at start and every hour while serving.
    const net::Expiry expiry(store);
    // The expiry lives until serve returns, and serve's result becomes the exit status.
    return net::serve(store, options);
}

}  // namespace

int main(int argc, char** argv) {
    const cli::Program& program = cli::net();
    const cli::Parsed parsed = cli::parse(program, argc, argv);
    // A status here means that parsing has already settled the outcome, so no command runs.
    if (parsed.exitStatus) return *parsed.exitStatus;
    try {
        return run(program, parsed.arguments);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dodiruda-net: %s\n", e.what());
        return 1;
    }
}
