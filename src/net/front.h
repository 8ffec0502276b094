// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The HTTP front: connections, heads, bodies and their deadlines, on GNU
// libmicrohttpd's event loop. A few threads wait on every connection at once;
// a request, once read whole, is answered by a worker of its own, so no slow
// or idle connection holds a worker.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/http.h"

namespace net {

struct FrontOptions {
    int listening = -1;  // a bound socket, listening
    // The proxy whose X-Forwarded-For is believed and whose connections are
    // not counted per address: empty for loopback; nullopt for none.
    std::optional<std::string> trustedProxy;
    int workers = 32;
    // Workers of their own for the requests that send a body (POST): they
    // wait for a judge, and must never leave the reads without a worker.
    int senders = 32;
    // The head's deadline, and how long a connection may stand idle.
    int headSeconds = 10;
};

class Handlers {
public:
    virtual ~Handlers() = default;
    // Called with the head only: an answer here is sent at once and the body
    // is left unread, the connection closed after it.
    virtual std::optional<Response> beforeBody(const Request& request) = 0;
    virtual Response answer(const Request& request) = 0;
};

// The limits a connection is held to.
constexpr int kConnectionsPerAddress = 8;
// A body must come at this rate, on average, once its first seconds are over.
constexpr int kBodyGraceSeconds = 2;
constexpr std::size_t kBodyBytesPerSecond = 1024;

class Front {
public:
    Front(const FrontOptions& options, Handlers& handlers);
    ~Front();
    Front(const Front&) = delete;
    Front& operator=(const Front&) = delete;

    // False, with the reason on standard error, when the server cannot start.
    bool start();
    // Answers what is being answered, then closes every connection.
    void stop();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// The sender's address: the peer's, or on a connection from the trusted
// proxy the last address of every X-Forwarded-For line joined in order (the
// proxy appends its peer last; those before it are the client's word).
std::string clientAddress(const Request& request, const std::optional<std::string>& trustedProxy);
// The addresses a proxy on this host connects from. (The rest of 127/8 stays
// apart, as distinct clients.)
bool isLoopback(const std::string& address);

}  // namespace net
