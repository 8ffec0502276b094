// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The least an HTTP server on cpp-httplib does, set up as the net server sets
// it up (32 threads, keep-alive, no delayed acknowledgements): a GET answers
// BYTES bytes of JSON, a POST reads its body and answers a line. What the net
// server's answers cost beyond the library, on the same machine.
//
//   bare_httplib BYTES    prints "listening on http://127.0.0.1:PORT/"
#include <httplib.h>
#include <netinet/tcp.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::size_t bytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4096;
    const std::string page = "{\"results\": \"" + std::string(bytes > 16 ? bytes - 16 : 0, 'x') + "\"}";
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.set_payload_max_length(256 * 1024);
    server.set_keep_alive_timeout(5);
    server.set_keep_alive_max_count(100);
    server.set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    server.Get(".*",
               [&page](const httplib::Request&, httplib::Response& res) { res.set_content(page, "application/json"); });
    server.Post(".*", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("{\"bytes\": " + std::to_string(req.body.size()) + "}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port < 0) return 1;
    std::printf("listening on http://127.0.0.1:%d/\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
