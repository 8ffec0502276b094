// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The server's request handling on any bytes: each input is sent as it is
// over a connection to the routes of a server running in this process (on
// SQLite in a scratch folder; its judges are the real dodiruda-net). Whatever
// the bytes, the server answers with a status that is not a failure of its
// own, or closes the connection, and goes on answering.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "net/server.h"
#include "net/store.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

class Harness {
public:
    Harness()
        : folder_(scratch()),
          pool_(net::databaseOpener("sqlite:" + (folder_ / "fuzz.db").string()), net::kConnections),
          store_(pool_),
          service_(store_, options()),
          listening_(net::listenOn("127.0.0.1", 0)),
          // What is cut short waits for the rest only briefly.
          front_(net::FrontOptions{listening_, std::nullopt, 4, 1}, service_.handlers()) {
        {
            net::Pool::Lease db = pool_.take();
            net::migrate(*db);
        }
        if (listening_ < 0 || !front_.start()) fail("the server cannot listen");
        sockaddr_in bound{};
        socklen_t size = sizeof bound;
        getsockname(listening_, reinterpret_cast<sockaddr*>(&bound), &size);
        port_ = ntohs(bound.sin_port);
    }
    ~Harness() {
        front_.stop();
        close(listening_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    int port() const { return port_; }

private:
    static std::filesystem::path scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dodiruda-fuzz-net-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) fail("no scratch folder");
        return pattern;
    }
    const net::ServerOptions& options() {
        options_.judge = DODIRUDA_JUDGE_PROGRAM;
        // So that the fuzzer's sends reach the handlers rather than the rate limit.
        options_.sendsPerMinute = 1 << 30;
        options_.allowOrigin = "https://page.example";
        return options_;
    }

    std::filesystem::path folder_;
    net::Pool pool_;
    net::Store store_;
    net::ServerOptions options_;
    net::Service service_;
    int listening_;
    net::Front front_;
    int port_ = 0;
};

std::string exchange(int port, const std::uint8_t* data, std::size_t size) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) fail("no socket");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) fail("the server takes no connection");
    const timeval wait{30, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    for (std::size_t sent = 0; sent < size;) {
        const ssize_t n = send(s, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may close after refusing what it has read
        sent += static_cast<std::size_t>(n);
    }
    // No half close: a server may take it for the client gone.
    std::string answer;
    char buffer[65536];
    for (;;) {
        const ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EAGAIN) fail("the server neither answered nor closed in 30 s");
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(s);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    const std::string answer = exchange(harness.port(), data, size);
    // Every answer on the connection: none is a failure of the server's own.
    for (std::size_t at = answer.find("HTTP/1.1 "); at != std::string::npos; at = answer.find("HTTP/1.1 ", at + 1)) {
        if (answer.compare(at + 9, 1, "5") == 0) fail("the server answered with a 5xx status");
    }
    static const std::uint8_t kProbe[] = "GET /api/results HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    if (exchange(harness.port(), kProbe, sizeof kProbe - 1).rfind("HTTP/1.1 200 ", 0) != 0) {
        fail("the server stopped answering");
    }
    return 0;
}
