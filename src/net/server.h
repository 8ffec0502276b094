// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The net server's routes: the net list and the shell gallery over HTTP,
// with every limit answered by its status and a JSON error.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "net/store.h"
#include "scores/replay.h"

namespace httplib {
class Server;
}

namespace net {

// The limits every client is held to.
constexpr std::size_t kRequestMost = 256 * 1024;
constexpr std::size_t kTableMost = replay::kMaxTableBytes;
constexpr std::size_t kReplaysMost = replay::kMaxFileBytes;
constexpr std::size_t kShellMost = 128 * 1024;
constexpr int kSendsPerMinute = 20;
// The threads that answer requests, and the database connections they share:
// one each, so that no request waits for another's connection.
constexpr int kThreads = 32;
constexpr int kConnections = kThreads;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8090;
    std::string site;                      // the built page, served at /play/; empty for none
    std::string allowOrigin;               // answered in CORS headers; empty for none
    bool trustProxy = false;               // the client's address from X-Forwarded-For
    std::string judge;                     // the judge's program, run for each judgement
    int sendsPerMinute = kSendsPerMinute;  // 0 for no limit
};

class Routes;

// The routes, installed on a server of the caller's, which must not outlive them.
class Service {
public:
    Service(Store& store, const ServerOptions& options);
    ~Service();
    void install(httplib::Server& server);

private:
    std::unique_ptr<Routes> routes_;
};

// Serves until SIGINT or SIGTERM; prints the address it listens on once it
// does. Returns the program's exit status.
int serve(Store& store, const ServerOptions& options);

}  // namespace net
