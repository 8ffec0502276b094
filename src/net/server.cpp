// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "net/judge.h"
#include "net/pages.h"
#include "net/ratelimit.h"
#include "net/text.h"
#include "scores/sha256.h"

namespace net {
namespace {

using nlohmann::json;

constexpr int kListenBacklog = 1024;
constexpr int kTimeoutSeconds = 10;
// The pages load nothing but their own pictures; their one style sheet is inline.
constexpr const char* kPagePolicy = "default-src 'self'; style-src 'unsafe-inline'";

std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(dumped(body), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) { answer(res, status, {{"error", why}}); }

// The server's own fault: the cause goes to the log, the sender is asked to come back.
void unavailable(httplib::Response& res, const std::string& cause) {
    std::fprintf(stderr, "dodiruda-net: no judgement: %s\n", cause.c_str());
    res.set_header("Retry-After", std::to_string(kJudgeRetryAfterSeconds));
    refuse(res, 503, "The server cannot judge the files now; try again soon.");
}

std::string now() { return isoTime(std::chrono::system_clock::now()); }

// The sender's address: the connection's peer, or behind a proxy of our own
// the address it added last to X-Forwarded-For (those before it are the
// client's word, not the proxy's).
std::string clientAddress(const httplib::Request& req, bool trustProxy) {
    if (trustProxy && req.has_header("X-Forwarded-For")) {
        std::string forwarded = req.get_header_value("X-Forwarded-For");
        const std::size_t comma = forwarded.rfind(',');
        if (comma != std::string::npos) forwarded = forwarded.substr(comma + 1);
        const std::size_t first = forwarded.find_first_not_of(" \t");
        const std::size_t last = forwarded.find_last_not_of(" \t");
        if (first != std::string::npos) return forwarded.substr(first, last - first + 1);
    }
    return req.remote_addr;
}

json resultJson(const StoredResult& r) {
    return {{"id", r.id},       {"name", displayName(r.nameBytes)}, {"score", r.score},
            {"level", r.level}, {"verified", r.verified},           {"sent", r.sent}};
}

json nullable(const std::optional<std::int64_t>& v) { return v ? json(*v) : json(nullptr); }

const httplib::MultipartFormData* part(const httplib::Request& req, const char* name) {
    const auto found = req.files.find(name);
    return found == req.files.end() ? nullptr : &found->second;
}

// The list's first pages, the ones read most, as last answered: for a
// moment, or until this process stores something. Another process's new
// result shows at the latest when the moment is over.
class FirstPages {
public:
    static constexpr auto kFresh = std::chrono::milliseconds(1000);

    std::optional<std::string> get(bool verified, int limit) {
        std::lock_guard lock(mutex_);
        const auto found = pages_.find({verified, limit});
        if (found == pages_.end() || std::chrono::steady_clock::now() - found->second.made > kFresh) {
            return std::nullopt;
        }
        return found->second.body;
    }
    void put(bool verified, int limit, std::string body) {
        std::lock_guard lock(mutex_);
        pages_[{verified, limit}] = {std::move(body), std::chrono::steady_clock::now()};
    }
    void forget() {
        std::lock_guard lock(mutex_);
        pages_.clear();
    }

private:
    struct Page {
        std::string body;
        std::chrono::steady_clock::time_point made;
    };
    std::mutex mutex_;
    std::map<std::pair<bool, int>, Page> pages_;
};

}  // namespace

class Routes {
public:
    Routes(Store& store, const ServerOptions& options)
        : store_(store), options_(options), rate_(options.sendsPerMinute), judge_(options.judge) {}

    void install(httplib::Server& server) {
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            return beforeReading(req, res);
        });
        server.set_post_routing_handler([this](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Content-Type-Options", "nosniff");
            if (!options_.allowOrigin.empty()) {
                res.set_header("Access-Control-Allow-Origin", options_.allowOrigin);
                res.set_header("Vary", "Origin");
            }
        });
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return;
            switch (res.status) {
                case 400: refuse(res, 400, "The request is malformed."); break;
                case 404: refuse(res, 404, "There is nothing here."); break;
                case 405: refuse(res, 405, "That method is not answered here."); break;
                case 413: refuse(res, 413, "The request is too large."); break;
                case 414: refuse(res, 414, "The address is too long."); break;
                default: refuse(res, res.status, "The request failed.");
            }
        });
        server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            refuse(res, 500, "The server failed to answer.");
        });

        server.Post("/api/results", [this](const auto& req, auto& res) { sendResults(req, res); });
        server.Get("/api/results", [this](const auto& req, auto& res) { listResults(req, res); });
        server.Get(R"(/api/results/(\d+))", [this](const auto& req, auto& res) { oneResult(req, res); });
        server.Get(R"(/results/(\d+)/worm\.png)",
                   [this](const auto& req, auto& res) { resultFile(req, res, store_.worm(idOf(req)), "image/png"); });
        server.Get(R"(/results/(\d+)/replay\.rpl)", [this](const auto& req, auto& res) {
            resultFile(req, res, store_.replay(idOf(req)), "application/octet-stream");
        });
        server.Post("/api/shells", [this](const auto& req, auto& res) { sendShell(req, res); });
        server.Get("/api/shells", [this](const auto&, auto& res) { listShells(res); });
        server.Get(R"(/shells/([A-Za-z0-9_-]{1,8})\.([A-Za-z]{3}))",
                   [this](const auto& req, auto& res) { shellFile(req, res); });
        server.Get("/", [this](const auto& req, auto& res) { listPage(req, res); });
        server.Get("/shells", [this](const auto&, auto& res) {
            res.set_header("Content-Security-Policy", kPagePolicy);
            res.set_content(galleryPage(store_.shells()), "text/html; charset=utf-8");
        });
        if (!options_.site.empty()) {
            server.set_mount_point("/play/", options_.site);
            server.Get("/play", [](const auto&, auto& res) { res.set_redirect("/play/"); });
        }
    }

private:
    // Runs before a body is read: sends over the rate, bodies declared too
    // large and bodies that are not forms are refused unread.
    httplib::Server::HandlerResponse beforeReading(const httplib::Request& req, httplib::Response& res) {
        if (req.method == "OPTIONS" && !options_.allowOrigin.empty()) {
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST");
            res.set_header("Access-Control-Allow-Headers", "Content-Type");
            res.set_header("Access-Control-Max-Age", "86400");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method != "POST" || (req.path != "/api/results" && req.path != "/api/shells")) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        // What is refused here is not read: the connection closes after the answer.
        res.set_header("Connection", "close");
        const std::optional<int> wait = options_.sendsPerMinute > 0
                                            ? rate_.take(clientAddress(req, options_.trustProxy))
                                            : std::nullopt;
        if (wait) {
            res.set_header("Retry-After", std::to_string(*wait));
            refuse(res, 429, "Too many sends from your address; try again in " + std::to_string(*wait) + " seconds.");
            return httplib::Server::HandlerResponse::Handled;
        }
        // This library reads a body sent in chunks whole, past its limit, so
        // a send must say its length.
        if (!req.has_header("Content-Length") || req.has_header("Transfer-Encoding")) {
            refuse(res, 411, "Send the request with its Content-Length.");
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::optional<long long> declared = wholeNumber(req.get_header_value("Content-Length"));
        if (!declared || static_cast<unsigned long long>(*declared) > kRequestMost) {
            refuse(res, 413, "The request is larger than 256 KiB.");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!lowered(req.get_header_value("Content-Type")).starts_with("multipart/form-data")) {
            refuse(res, 415, "Send the files as multipart/form-data.");
            return httplib::Server::HandlerResponse::Handled;
        }
        res.headers.erase("Connection");
        return httplib::Server::HandlerResponse::Unhandled;
    }

    void sendResults(const httplib::Request& req, httplib::Response& res) {
        const httplib::MultipartFormData* table = part(req, "data01.dat");
        if (table == nullptr) return refuse(res, 400, "The form has no data01.dat.");
        const httplib::MultipartFormData* kiru = part(req, "kiru.dat");
        const httplib::MultipartFormData* replays = part(req, "data01.rpl");
        if (table->content.size() > kTableMost) return refuse(res, 413, "data01.dat is larger than 64 KiB.");
        if (kiru && kiru->content.size() > kTableMost) return refuse(res, 413, "kiru.dat is larger than 64 KiB.");
        if (replays && replays->content.size() > kReplaysMost) {
            return refuse(res, 413, "data01.rpl is larger than 128 KiB.");
        }
        const JudgedResults judged = judge_.results({table->content, kiru ? std::optional(kiru->content) : std::nullopt,
                                                     replays ? std::optional(replays->content) : std::nullopt});
        if (judged.status == JudgedResults::Status::Unavailable) return unavailable(res, judged.error);
        if (judged.status != JudgedResults::Status::Ok) {
            return refuse(res, 422, judged.error.empty() ? "The files cannot be read." : judged.error);
        }
        const std::string sent = now();
        json rows = json::array();
        for (const JudgedEntry& entry : judged.entries) {
            const StoredResult kept = store_.keep(entry, sent);
            firstPages_.forget();
            json row = {{"id", kept.id},
                        {"name", displayName(kept.nameBytes)},
                        {"name_bytes", hex(kept.nameBytes)},
                        {"score", kept.score},
                        {"level", kept.level},
                        {"verified", kept.verified},
                        {"place", nullable(store_.place(kept))},
                        {"why", kept.verified ? json(nullptr) : json(kept.why.value_or(entry.why))}};
            rows.push_back(std::move(row));
        }
        json ignored = json::array();
        for (const IgnoredReplay& i : judged.ignored) {
            ignored.push_back({{"replay", i.index}, {"name", displayName(i.nameBytes)}, {"why", i.why}});
        }
        answer(res, 200, {{"results", rows}, {"ignored", ignored}});
    }

    void listResults(const httplib::Request& req, httplib::Response& res) {
        auto param = [&](const char* name, long long fallback) -> std::optional<long long> {
            if (!req.has_param(name)) return fallback;
            return wholeNumber(req.get_param_value(name));
        };
        const std::optional<long long> verified = param("verified", 1);
        const std::optional<long long> limit = param("limit", 50);
        const std::optional<long long> offset = param("offset", 0);
        if (!verified || *verified > 1) return refuse(res, 400, "verified is 0 or 1.");
        if (!limit || *limit < 1 || *limit > 100) return refuse(res, 400, "limit is a number from 1 to 100.");
        if (!offset || *offset > 1000000000) return refuse(res, 400, "offset is a number from 0.");
        if (*offset == 0) {
            if (std::optional<std::string> cached = firstPages_.get(*verified == 1, static_cast<int>(*limit))) {
                return res.set_content(*cached, "application/json");
            }
        }
        const ResultPage page = store_.list(*verified == 1, static_cast<int>(*limit), static_cast<int>(*offset));
        json rows = json::array();
        for (const StoredResult& r : page.results) rows.push_back(resultJson(r));
        const std::string body = dumped({{"total", page.total}, {"results", rows}});
        if (*offset == 0) firstPages_.put(*verified == 1, static_cast<int>(*limit), body);
        res.set_content(body, "application/json");
    }

    static std::int64_t idOf(const httplib::Request& req) {
        const std::optional<long long> id = wholeNumber(req.matches[1].str());
        return id ? *id : -1;
    }

    void oneResult(const httplib::Request& req, httplib::Response& res) {
        const std::optional<StoredResult> r = store_.result(idOf(req));
        if (!r) return refuse(res, 404, "There is no such result.");
        json row = resultJson(*r);
        row["name_bytes"] = hex(r->nameBytes);
        row["place"] = nullable(store_.place(*r));
        row["why"] = r->verified ? json(nullptr) : json(r->why.value_or(""));
        const std::string base = "/results/" + std::to_string(r->id);
        if (r->hasWorm) row["worm"] = base + "/worm.png";
        if (r->hasReplay) row["replay"] = base + "/replay.rpl";
        answer(res, 200, row);
    }

    static void resultFile(const httplib::Request&, httplib::Response& res, const std::optional<std::string>& bytes,
                           const char* type) {
        if (!bytes) return refuse(res, 404, "There is no such file.");
        res.set_content(*bytes, type);
    }

    void sendShell(const httplib::Request& req, httplib::Response& res) {
        static const std::regex kShellName("([A-Za-z0-9_-]{1,8})\\.pcx", std::regex::icase);
        static const std::regex kColoursName("([A-Za-z0-9_-]{1,8})\\.pal", std::regex::icase);
        const httplib::MultipartFormData* shell = part(req, "shell");
        if (shell == nullptr) return refuse(res, 400, "The form has no shell.");
        std::smatch name;
        if (!std::regex_match(shell->filename, name, kShellName)) {
            return refuse(res, 400, "The shell's file is named NAME.pcx, NAME 1-8 letters, digits, _ or -.");
        }
        if (shell->content.size() > kShellMost) return refuse(res, 413, "The shell is larger than 128 KiB.");
        const httplib::MultipartFormData* colours = part(req, "colours");
        if (colours) {
            std::smatch colourName;
            if (!std::regex_match(colours->filename, colourName, kColoursName) ||
                lowered(colourName[1]) != lowered(name[1])) {
                return refuse(res, 400, "The colours are the shell's own NAME.pal.");
            }
            if (colours->content.size() > kShellMost) return refuse(res, 413, "The colours are larger than 128 KiB.");
        }
        const JudgedShell judged = judge_.shell({shell->content,
                                                 colours ? std::optional(colours->content) : std::nullopt});
        if (judged.status == JudgedShell::Status::Unavailable) return unavailable(res, judged.error);
        if (judged.status != JudgedShell::Status::Ok) {
            return refuse(res, 422,
                          judged.error.empty() ? "That is not a picture the game takes as a shell." : judged.error);
        }
        const std::string sha = sha256Hex(shell->content);
        switch (store_.keepShell(name[1], shell->content, colours ? std::optional(colours->content) : std::nullopt,
                                 judged.previewPng, sha, now())) {
            case Store::ShellKept::NameTaken: return refuse(res, 409, "A different shell has that name already.");
            case Store::ShellKept::Same: {
                const std::optional<StoredShell> kept = store_.shell(name[1]);
                return answer(res, 200, {{"name", kept ? kept->name : std::string(name[1])}, {"sha256", sha}});
            }
            case Store::ShellKept::Added: return answer(res, 201, {{"name", std::string(name[1])}, {"sha256", sha}});
        }
    }

    void listShells(httplib::Response& res) {
        json rows = json::array();
        for (const StoredShell& s : store_.shells()) {
            rows.push_back(
                {{"name", s.name}, {"sha256", s.sha256}, {"bytes", s.bytes}, {"sent", s.sent}, {"colours", s.colours}});
        }
        answer(res, 200, {{"shells", rows}});
    }

    void shellFile(const httplib::Request& req, httplib::Response& res) {
        const std::string ext = lowered(req.matches[2].str());
        const ShellFile which = ext == "pcx"   ? ShellFile::Picture
                                : ext == "pal" ? ShellFile::Colours
                                : ext == "png" ? ShellFile::Preview
                                               : ShellFile::Picture;
        if (ext != "pcx" && ext != "pal" && ext != "png") return refuse(res, 404, "There is no such file.");
        const std::optional<std::string> bytes = store_.shellFile(req.matches[1], which);
        if (!bytes) return refuse(res, 404, "There is no such file.");
        res.set_content(*bytes, which == ShellFile::Preview ? "image/png" : "application/octet-stream");
    }

    void listPage(const httplib::Request& req, httplib::Response& res) {
        long long offset = 0;
        if (req.has_param("offset")) {
            const std::optional<long long> given = wholeNumber(req.get_param_value("offset"));
            if (!given || *given > 1000000000) return refuse(res, 400, "offset is a number from 0.");
            offset = *given;
        }
        const ResultPage page = store_.list(false, kPageRows, static_cast<int>(offset));
        // The page is in the order of places: the first verified row's place, then one more for each.
        std::vector<std::optional<std::int64_t>> places;
        std::optional<std::int64_t> next;
        for (const StoredResult& r : page.results) {
            if (r.verified && !next) next = store_.place(r);
            places.push_back(r.verified ? next : std::nullopt);
            if (r.verified) ++*next;
        }
        res.set_header("Content-Security-Policy", kPagePolicy);
        res.set_content(listPageHtml(page, places, offset), "text/html; charset=utf-8");
    }

    Store& store_;
    const ServerOptions& options_;
    RateLimit rate_;
    FirstPages firstPages_;
    Judge judge_;
};

Service::Service(Store& store, const ServerOptions& options) : routes_(std::make_unique<Routes>(store, options)) {}
Service::~Service() = default;
void Service::install(httplib::Server& server) { routes_->install(server); }

int serve(Store& store, const ServerOptions& options) {
    // The server stops on SIGINT and SIGTERM, from a thread that sleeps in sigwait.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    server.set_payload_max_length(kRequestMost);
    server.set_read_timeout(kTimeoutSeconds, 0);
    server.set_write_timeout(kTimeoutSeconds, 0);
    server.set_keep_alive_timeout(5);
    server.set_keep_alive_max_count(100);
    int listening = -1;
    server.set_socket_options([&listening](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Accepted connections inherit it: an answer's head and body go out
        // at once, not the body after the client's delayed acknowledgement.
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        listening = sock;
    });
    Service service(store, options);
    service.install(server);

    const int port = options.port == 0 ? server.bind_to_any_port(options.host)
                                       : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port < 0) {
        std::fprintf(stderr, "dodiruda-net: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    // Many clients connecting at once wait in the kernel's queue rather than
    // being turned away by the library's short one.
    if (listening >= 0) listen(listening, kListenBacklog);
    std::printf("dodiruda-net: listening on http://%s:%d/\n", options.host.c_str(), port);
    std::fflush(stdout);

    std::thread stopper([&server, stops] {
        int signal = 0;
        sigwait(&stops, &signal);
        server.stop();
    });
    const bool ok = server.listen_after_bind();
    if (ok) {
        stopper.join();
    } else {
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return ok ? 0 : 1;
}

}  // namespace net
