// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The least an HTTP server on libmicrohttpd does: an epoll thread pool, a GET
// answering BYTES bytes of JSON, a POST reading its body and answering a
// line. What the net server's answers cost beyond the library, on the same
// machine.
//
//   bare_mhd BYTES    prints "listening on http://127.0.0.1:PORT/"
#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string page;

MHD_Result onRequest(void*, MHD_Connection* connection, const char*, const char* method, const char*, const char*,
                     std::size_t* uploadSize, void** state) {
    const bool post = std::strcmp(method, "POST") == 0;
    if (post) {
        // The body comes in pieces; the answer goes after the last.
        if (*state == nullptr) {
            *state = new std::size_t(0);
            return MHD_YES;
        }
        auto* received = static_cast<std::size_t*>(*state);
        if (*uploadSize != 0) {
            *received += *uploadSize;
            *uploadSize = 0;
            return MHD_YES;
        }
    }
    std::string body = post ? "{\"bytes\": " + std::to_string(*static_cast<std::size_t*>(*state)) + "}" : page;
    MHD_Response* response = MHD_create_response_from_buffer(body.size(), body.data(), MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(response, "Content-Type", "application/json");
    const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}

void onCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    delete static_cast<std::size_t*>(*state);
    *state = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t bytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4096;
    page = "{\"results\": \"" + std::string(bytes > 16 ? bytes - 16 : 0, 'x') + "\"}";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    MHD_Daemon* daemon = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG, 0, nullptr, nullptr,
                                          onRequest, nullptr, MHD_OPTION_SOCK_ADDR, &address,
                                          MHD_OPTION_THREAD_POOL_SIZE, 4u, MHD_OPTION_CONNECTION_LIMIT, 1024u,
                                          MHD_OPTION_NOTIFY_COMPLETED, onCompleted, nullptr, MHD_OPTION_END);
    if (daemon == nullptr) return 1;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    std::printf("listening on http://127.0.0.1:%u/\n", info->port);
    std::fflush(stdout);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    int signal = 0;
    sigwait(&stops, &signal);
    MHD_stop_daemon(daemon);
    return 0;
}
