// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The net server's routes: the net list and the shell gallery over HTTP,
// with every limit answered by its status and a JSON error.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "net/front.h"
#include "net/store.h"

namespace net {

// The sends a client address may make a minute, by default.
constexpr int kSendsPerMinute = 20;
// The threads that answer reads, and the database connections they share:
// one each, so that no read waits for another's connection.
constexpr int kThreads = 32;
constexpr int kConnections = kThreads;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8090;
    std::string site;         // the built page, served at /play/; empty for none
    std::string allowOrigin;  // answered in CORS headers; empty for none
    // The proxy whose X-Forwarded-For gives the client's address: empty for
    // loopback, nullopt for none.
    std::optional<std::string> trustedProxy;
    std::string metricsFrom;               // an address besides loopback that may read /metrics
    std::string judge;                     // the judge's program, run for each judgement
    int sendsPerMinute = kSendsPerMinute;  // 0 for no limit
};

class Routes;

// The routes, for a front of the caller's, which must not outlive them.
class Service {
public:
    Service(Store& store, const ServerOptions& options);
    ~Service();
    Handlers& handlers();

private:
    std::unique_ptr<Routes> routes_;
};

// A socket bound to host:port (0 for any free one) and listening; -1, with
// the reason on standard error, where it cannot be.
int listenOn(const std::string& host, int port);

// Serves until SIGINT or SIGTERM; prints the address it listens on once it
// does. Returns the program's exit status.
int serve(Store& store, const ServerOptions& options);

}  // namespace net
