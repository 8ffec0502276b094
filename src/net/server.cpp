// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/server.h"

#include <netdb.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "files/files.h"
#include "net/judge.h"
#include "net/metrics.h"
#include "net/pages.h"
#include "net/ratelimit.h"
#include "net/text.h"
#include "protocol/protocol.h"
#include "scores/replay.h"
#include "scores/sha256.h"

namespace net {
namespace {

using nlohmann::json;

// Answers the requests for the net list, the shell gallery and their files. serve() opens the
// socket, hands the handlers of a Service to a Front and waits for a stop signal. Routes does the
// work in two steps: beforeBody refuses what can be judged by the headers alone, and answer sends
// the rest to a handler, which reads the Store, or has an upload judged before storing it.
// Handlers may throw, and answer turns that into a 503. The counters, the rate limit and the kept
// first pages are shared by all requests to one Routes.
constexpr int kListenBacklog = 1024;
// The pages load nothing but their own pictures; their one style sheet is inline.
constexpr const char* kPagePolicy = "default-src 'self'; style-src 'unsafe-inline'";

// Writes compact JSON on one line. Bytes that are not valid UTF-8 become replacement characters;
// with the library's default handler they would make dump throw.
std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

Response answered(int status, const json& body) { return {status, "application/json", dumped(body)}; }

Response refuse(int status, const std::string& why) { return answered(status, {{"error", why}}); }

std::string now() { return isoTime(std::chrono::system_clock::now()); }

// The name here is the form for display. Where the exact bytes matter, oneResult and sendResults
// add them in hex as name_bytes.
json resultJson(const StoredResult& r) {
    return {{"id", r.id},       {"name", displayName(r.nameBytes)}, {"score", r.score},
            {"level", r.level}, {"verified", r.verified},           {"sent", r.sent}};
}

// A missing number is written as null, so the key is still there for the client.
json nullable(const std::optional<std::int64_t>& v) { return v ? json(*v) : json(nullptr); }

// The built page's files by their names' ends.
const char* siteType(const std::string& path) {
    static const std::pair<const char*, const char*> kTypes[] = {{".html", "text/html; charset=utf-8"},
                                                                 {".js", "text/javascript"},
                                                                 {".mjs", "text/javascript"},
                                                                 {".css", "text/css"},
                                                                 {".wasm", "application/wasm"},
                                                                 {".png", "image/png"},
                                                                 {".json", "application/json"},
                                                                 {".webmanifest", "application/manifest+json"},
                                                                 {".svg", "image/svg+xml"},
                                                                 {".ico", "image/x-icon"},
                                                                 {".txt", "text/plain; charset=utf-8"}};
    // The comparison heeds case, and no ending in the table is the end of another, so the order of
    // the entries does not matter.
    for (const auto& [end, type] : kTypes) {
        if (path.ends_with(end)) return type;
    }
    return "application/octet-stream";
}

constexpr std::size_t kSiteFileMost = 8 * 1024 * 1024;

// The digits may be of any length here; idOf deals with a number that cannot be read.
const std::regex kOneResult(R"(/api/results/(\d+))");
const std::regex kResultFile(R"(/results/(\d+)/(worm\.png|replay\.rpl))");
// Takes any three letters as the ending; shellFile then narrows them to pcx, pal and png.
const std::regex kShellFile(R"(/shells/([A-Za-z0-9_-]{1,8})\.([A-Za-z]{3}))");

// The route a path is counted under, its numbers and names left out.
std::string routeOf(const std::string& path) {
    // Metrics keeps a counter for each route and status, so a label must not carry what a client
    // can vary freely. "/results/12/worm.png" is counted as "/results/ID/worm.png", and an unknown
    // path as "other".
    for (const char* plain : {"/", "/api/results", "/api/shells", "/shells", "/healthz", "/metrics"}) {
        if (path == plain) return path;
    }
    std::smatch m;
    if (std::regex_match(path, m, kOneResult)) return "/api/results/ID";
    if (std::regex_match(path, m, kResultFile)) return "/results/ID/" + m[2].str();
    if (std::regex_match(path, kShellFile)) return "/shells/NAME";
    if (path == "/play" || path.starts_with("/play/")) return "/play/";
    return "other";
}

// A fault of the server's own: the client may try again.
Response unavailable(const std::string& why) {
    Response res = refuse(503, why);
    res.set("Retry-After", "5");
    return res;
}

// Measured on the steady clock, so that setting the system's time does not distort a duration.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The list's first pages, the ones read most, as last answered: for a
// moment, or until this process stores something. Another process's new
// result shows at the latest when the moment is over.
class FirstPages {
public:
    static constexpr auto kFresh = std::chrono::milliseconds(1000);

    // An entry older than kFresh is reported as missing but stays in the map until put() replaces
    // it or forget() clears it. As listResults lets limits from 1 to 100 through, the two views
    // make at most 200 entries.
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

// Store and options are held by reference and must outlive this object. The refusals and errors
// that handlers return are ordinary Responses; exceptions are left for failures of the server
// itself.
class Routes : public Handlers {
public:
    Routes(Store& store, const ServerOptions& options)
        : store_(store), options_(options), rate_(store, options.sendsPerMinute), judge_(options.judge) {}

    // What is refused here is not read: the front closes the connection after the answer.
    std::optional<Response> beforeBody(const Request& req) override {
        // An empty result lets the request go on to its body and to answer().
        std::optional<Response> refused = refusedUnread(req);
        if (refused) {
            // Refusals are counted here and handled requests in answer(), both under routeOf's
            // labels.
            metrics_.request(routeOf(req.path), refused->status);
            if (refused->status == 429) metrics_.refusedByRate();
        }
        return refused;
    }

    Response answer(const Request& req) override {
        Response res;
        try {
            // DatabaseError has its own handler ahead of the general one, so that it is also
            // counted as a database error. The client gets the same 503 either way, and the
            // details go only to stderr.
            res = route(req);
        } catch (const DatabaseError& e) {
            metrics_.databaseError();
            std::fprintf(stderr, "dodiruda-net: %s %s: the database failed: %s\n", req.method.c_str(), req.path.c_str(),
                         e.what());
            res = unavailable("The server cannot answer just now; try again soon.");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "dodiruda-net: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            res = unavailable("The server cannot answer just now; try again soon.");
        }
        // Counted after the handlers above, so a request that threw is counted as the 503 it was
        // answered with.
        metrics_.request(routeOf(req.path), res.status);
        // Tells browsers to keep to the declared type instead of guessing one from the bytes, some
        // of which were sent in by users.
        res.set("X-Content-Type-Options", "nosniff");
        if (!options_.allowOrigin.empty()) {
            res.set("Access-Control-Allow-Origin", options_.allowOrigin);
            const auto vary = std::find_if(res.headers.begin(), res.headers.end(),
                                           [](const auto& header) { return header.first == "Vary"; });
            // A Vary that the handler has set is extended, not lost: a page's "Accept-Language"
            // becomes "Accept-Language, Origin".
            res.set("Vary", vary == res.headers.end() ? "Origin" : vary->second + ", Origin");
        }
        return res;
    }

private:
    // Looks at the headers only. The checks run in a fixed order, and the rate comes before the
    // length, size and type of a send, so a send refused for one of those has still been counted
    // against its address.
    std::optional<Response> refusedUnread(const Request& req) {
        // A body is bounded as it comes over the wire; one the server would
        // have to inflate is not.
        if (req.header("content-encoding")) return refuse(415, "Send the request without a Content-Encoding.");
        // Two lengths could disagree about where the body ends.
        if (req.headerCount("content-length") > 1) return refuse(400, "The request has two Content-Length headers.");
        const std::optional<std::string> length = req.header("content-length");
        // A missing header counts as 0, which lets a plain GET through; a header that cannot be
        // read as a number leaves this empty and is refused.
        const std::optional<long long> declared = length ? wholeNumber(*length) : std::optional<long long>(0);
        if (!declared) return refuse(400, "The Content-Length is not a number.");
        const bool chunked = req.header("transfer-encoding").has_value();
        const bool isSend = req.method == "POST" && (req.path == "/api/results" || req.path == "/api/shells");
        if (!isSend) {
            // A chunked body declares no length, so it is refused by its header alone.
            if (chunked || *declared > 0) return refuse(413, "This address takes no request body.");
            return std::nullopt;
        }
        // take() counts the send as it asks, so it must run once for each send, and only after the
        // other requests have returned above.
        if (const std::optional<int> wait = rate_.take(req.client)) {
            Response res = refuse(429, "Too many sends from your address; try again in " + std::to_string(*wait) +
                                           " seconds.");
            res.set("Retry-After", std::to_string(*wait));
            return res;
        }
        // The size must be known before the body is read, so chunked sends are refused even when
        // they carry a length.
        if (!length || chunked) return refuse(411, "Send the request with its Content-Length.");
        // Compared as unsigned, so a negative length would turn into a huge one and be refused as
        // well.
        if (static_cast<unsigned long long>(*declared) > protocol::kMaxRequestBytes) {
            return refuse(413, "The request is larger than 256 KiB.");
        }
        // Only the start is compared, because the boundary follows the type in the same header.
        // Case does not matter in a media type.
        if (!lowered(req.header("content-type").value_or("")).starts_with("multipart/form-data")) {
            return refuse(415, "Send the files as multipart/form-data.");
        }
        return std::nullopt;
    }

    Response route(const Request& req) {
        const bool get = req.method == "GET" || req.method == "HEAD";
        // A browser's preflight is answered before the path is looked at, so it gets 204 for any
        // address. The allowed origin itself is added by answer(). The browser may remember the
        // reply for 86400 seconds, which is one day.
        if (req.method == "OPTIONS" && !options_.allowOrigin.empty()) {
            Response res{204};
            res.set("Access-Control-Allow-Methods", "GET, POST");
            res.set("Access-Control-Allow-Headers", "Content-Type");
            res.set("Access-Control-Max-Age", "86400");
            return res;
        }
        const std::string& path = req.path;
        std::smatch m;
        // The two addresses that take POST are settled first; the rest of the function can then
        // turn away whatever is not GET or HEAD in one place.
        if (path == "/api/results" || path == "/api/shells") {
            const bool results = path == "/api/results";
            if (req.method == "POST") return results ? sendResults(req) : sendShell(req);
            if (get) return results ? listResults(req) : listShells();
            return notAllowed("GET, POST");
        }
        // With another method, a single result's address gives 405 and its Allow header, and the
        // remaining addresses give 404.
        if (!get)
            return std::regex_match(path, m, kOneResult) ? notAllowed("GET") : refuse(404, "There is nothing here.");
        if (std::regex_match(path, m, kOneResult)) return oneResult(idOf(m[1]));
        // regex_match must cover the whole path, so a longer address with this one inside it does
        // not match. The matches point into req.path, which outlives them.
        if (std::regex_match(path, m, kResultFile)) {
            const std::int64_t id = idOf(m[1]);
            return m[2] == "worm.png" ? resultFile(store_.worm(id), "image/png")
                                      : resultFile(replayFile(store_.replay(id)), "application/octet-stream");
        }
        // The ending is lowered, so .PNG and .png reach the same file; the name is passed on as
        // written.
        if (std::regex_match(path, m, kShellFile)) return shellFile(m[1], lowered(m[2]));
        if (path == "/healthz") return health();
        if (path == "/metrics") return metrics(req);
        if (path == "/") return listPage(req);
        if (path == "/shells") return page(galleryPage(store_.shells(), languageOf(req)));
        // Without a site folder the play addresses fall through to the 404. The redirect adds the
        // slash because a browser resolves the page's relative links against the folder in the
        // address.
        if (!options_.site.empty() && path == "/play") {
            Response res{302};
            res.set("Location", "/play/");
            return res;
        }
        // Drops the six characters of "/play/": "/play/app.js" becomes "app.js", and "/play/"
        // becomes an empty name, which siteFile takes as index.html.
        if (!options_.site.empty() && path.starts_with("/play/")) return siteFile(path.substr(6));
        return refuse(404, "There is nothing here.");
    }

    // Runs a real query for one row and ignores what it returns; only whether it throws matters.
    // It catches for itself, so any exception here counts as a database error and gets its own
    // message.
    Response health() {
        try {
            ListQuery probe;
            probe.limit = 1;
            store_.list(probe);
        } catch (const std::exception& e) {
            metrics_.databaseError();
            std::fprintf(stderr, "dodiruda-net: GET /healthz: the database does not answer: %s\n", e.what());
            return unavailable("The database does not answer.");
        }
        return answered(200, {{"status", "ok"}});
    }

    Response metrics(const Request& req) {
        // The option is tested for emptiness first, so that an unset one cannot equal a client
        // whose address is empty.
        if (!isLoopback(req.client) && (options_.metricsFrom.empty() || req.client != options_.metricsFrom)) {
            return refuse(403, "The metrics are answered to this host only.");
        }
        // A request for the metrics is counted after its text is made, so it shows up in the next
        // reading.
        return {200, "text/plain; version=0.0.4", metrics_.text()};
    }

    // HTTP asks that a 405 name the methods the address does take, hence the Allow header.
    static Response notAllowed(const char* methods) {
        Response res = refuse(405, "That method is not answered here.");
        res.set("Allow", methods);
        return res;
    }

    // A page in the language the browser asks for.
    static Response page(std::string html) {
        Response res{200, "text/html; charset=utf-8", std::move(html)};
        res.set("Content-Security-Policy", kPagePolicy);
        // One address can give either language, so a cache has to keep the answers apart by this
        // header.
        res.set("Vary", "Accept-Language");
        return res;
    }

    // The upload goes through form, size limits, judge and store in that order, and nothing is
    // stored unless the judge's status is Ok. Only data01.dat is required; the other two files are
    // passed to the judge as empty optionals when they are not sent.
    Response sendResults(const Request& req) {
        if (req.formBroken) return refuse(400, "The form is malformed.");
        const FormPart* table = req.part("data01.dat");
        if (table == nullptr) return refuse(400, "The form has no data01.dat.");
        const FormPart* kiru = req.part("kiru.dat");
        const FormPart* replays = req.part("data01.rpl");
        if (table->content.size() > protocol::kMaxScoreFileBytes)
            return refuse(413, "data01.dat is larger than 64 KiB.");
        if (kiru && kiru->content.size() > protocol::kMaxBestWormBytes)
            return refuse(413, "kiru.dat is larger than 64 KiB.");
        if (replays && replays->content.size() > protocol::kMaxReplayFileBytes) {
            return refuse(413, "data01.rpl is larger than 128 KiB.");
        }
        const auto started = std::chrono::steady_clock::now();
        const JudgedResults judged = judge_.results({table->content, kiru ? std::optional(kiru->content) : std::nullopt,
                                                     replays ? std::optional(replays->content) : std::nullopt});
        // Indexed by the number of judged.status, so the names must keep the order of
        // JudgedResults::Status, and a new status needs its name at the same place.
        static const char* const kOutcomes[] = {"ok", "table refused", "kiru.dat unreadable", "data01.rpl unreadable",
                                                "unavailable"};
        metrics_.judgement("results", kOutcomes[static_cast<int>(judged.status)], secondsSince(started));
        // Having no judgement is the server's trouble, a 503 that invites another try. The other
        // failures lie in the files and become 422, which the same files would meet again.
        if (judged.status == JudgedResults::Status::Unavailable) {
            std::fprintf(stderr, "dodiruda-net: POST /api/results: no judgement: %s\n", judged.error.c_str());
            return unavailable("The server cannot judge the files now; try again soon.");
        }
        if (judged.status != JudgedResults::Status::Ok) {
            return refuse(422, judged.error.empty() ? "The files cannot be read." : judged.error);
        }
        const std::string sent = now();
        std::vector<SentEntry> sending;
        for (const JudgedEntry& entry : judged.entries) {
            // The identity is passed on for verified entries only; an unverified one is stored
            // with an empty identity.
            sending.push_back({entry.nameBytes, entry.score, entry.level,
                               entry.verified ? entry.identity : std::string(), entry.why, entry.replay,
                               entry.wormPng});
        }
        const std::vector<KeptEntry> kept = store_.keep(sending, req.client, sent);
        // Must follow keep(): if the pages were dropped earlier, a reader in between could put the
        // old list back for up to a second.
        firstPages_.forget();
        json rows = json::array();
        // Row i of kept answers entry i of the judgement, which the fallback for why below relies
        // on. A hidden result gets a null id and a fixed reason; a verified one gets a null
        // reason; an unverified one gets the stored reason, or this judgement's if none is stored.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const StoredResult& r = kept[i].result;
            json row = {{"id", kept[i].hidden ? json(nullptr) : json(r.id)},
                        {"name", displayName(r.nameBytes)},
                        {"name_bytes", hex(r.nameBytes)},
                        {"score", r.score},
                        {"level", r.level},
                        {"verified", r.verified},
                        {"place", nullable(kept[i].place)},
                        {"why", kept[i].hidden ? json("hidden by the keeper")
                                : r.verified   ? json(nullptr)
                                               : json(r.why.value_or(judged.entries[i].why))}};
            rows.push_back(std::move(row));
        }
        json ignored = json::array();
        for (const IgnoredReplay& i : judged.ignored) {
            ignored.push_back({{"replay", i.index}, {"name", displayName(i.nameBytes)}, {"why", i.why}});
        }
        return answered(200, {{"results", rows}, {"ignored", ignored}});
    }

    // The list's view, level and page as a query gives them, or why not.
    struct ListAsked {
        // To be used only when refused is empty.
        ListQuery query;
        std::optional<Response> refused;
    };
    static ListAsked listAsked(const Request& req, int rows) {
        ListAsked asked;
        // Tells three cases apart: a missing parameter gives the fallback, a whole number gives
        // itself, and other text, such as limit=abc, gives nothing and is refused below.
        auto param = [&](const char* name, long long fallback) -> std::optional<long long> {
            const std::optional<std::string> given = req.param(name);
            return given ? wholeNumber(*given) : fallback;
        };
        const std::optional<long long> verified = param("verified", 1);
        const std::optional<long long> limit = param("limit", rows);
        const std::optional<long long> offset = param("offset", 0);
        const std::optional<long long> level = param("level", 0);
        // Each check may overwrite the refusal before it, so a query with several bad parameters
        // is answered with the message for the last one.
        if (!verified || *verified > 1) asked.refused = refuse(400, "verified is 0 or 1.");
        if (!limit || *limit < 1 || *limit > 100) asked.refused = refuse(400, "limit is a number from 1 to 100.");
        if (!offset || *offset > 1000000000) asked.refused = refuse(400, "offset is a number from 0.");
        // Level 0 passes as well, since it is the default and means every level.
        if (!level || *level > 9) asked.refused = refuse(400, "level is a number from 1 to 9.");
        if (asked.refused) return asked;
        // The four values can be read without a test from here on, because an empty one has led to
        // the return above.
        asked.query.view = *verified == 1 ? View::Verified : View::Unverified;
        asked.query.limit = static_cast<int>(*limit);
        asked.query.offset = *offset;
        asked.query.level = static_cast<int>(*level);
        // The key comes back in the text form that keyText wrote into an earlier link. One that
        // cannot be read is refused, so that the client is not silently sent back to the first
        // page.
        if (const std::optional<std::string> after = req.param("after")) {
            asked.query.after = keyFromText(*after);
            if (!asked.query.after) asked.refused = refuse(400, "after is not a page this server gave.");
        }
        return asked;
    }

    Response listResults(const Request& req) {
        const ListAsked asked = listAsked(req, 50);
        if (asked.refused) return *asked.refused;
        const ListQuery& query = asked.query;
        const bool verified = query.view == View::Verified;
        // The first page of every level, the one read most, is kept a moment.
        const bool first = query.offset == 0 && !query.after && query.level == 0;
        // Only lists without offset, key or level are looked up, so view and limit are enough to
        // name the kept page.
        if (first) {
            if (std::optional<std::string> cached = firstPages_.get(verified, query.limit)) {
                return {200, "application/json", std::move(*cached)};
            }
        }
        const ResultPage page = store_.list(query);
        json rows = json::array();
        for (const StoredResult& r : page.results) rows.push_back(resultJson(r));
        json next = nullptr;
        // The link repeats view, limit and level but not the offset, since the key alone marks
        // where the next page starts. It uses a plain &amp; because it goes into JSON, unlike the
        // links of listLink. On the last page next stays null.
        if (page.next) {
            next = "/api/results?verified=" + std::string(verified ? "1" : "0") +
                   "&limit=" + std::to_string(query.limit) +
                   (query.level > 0 ? "&level=" + std::to_string(query.level) : std::string()) +
                   "&after=" + keyText(*page.next);
        }
        std::string body = dumped({{"total", page.total}, {"results", rows}, {"next", next}});
        // The body is copied into the cache here and moved into the answer below, so these two
        // lines must stay in this order.
        if (first) firstPages_.put(verified, query.limit, body);
        return {200, "application/json", std::move(body)};
    }

    // Digits that wholeNumber cannot turn into a number become -1, which the handlers pass to the
    // store like any other id.
    static std::int64_t idOf(const std::string& digits) {
        const std::optional<long long> id = wholeNumber(digits);
        return id ? *id : -1;
    }

    Response oneResult(std::int64_t id) {
        const std::optional<StoredResult> r = store_.result(id);
        if (!r) return refuse(404, "There is no such result.");
        json row = resultJson(*r);
        row["name_bytes"] = hex(r->nameBytes);
        row["place"] = nullable(store_.place(*r));
        // A verified result has null here; an unverified one without a stored reason has an empty
        // string, so the two can be told apart.
        row["why"] = r->verified ? json(nullptr) : json(r->why.value_or(""));
        const std::string base = "/results/" + std::to_string(r->id);
        // The worm and replay keys are left out when there is no such file, whereas place and why
        // are there even when null.
        if (r->hasWorm) row["worm"] = base + "/worm.png";
        if (r->hasReplay) row["replay"] = base + "/replay.rpl";
        return answered(200, row);
    }

    // A stored replay as a data01.rpl of one replay, which --verify takes.
    static std::optional<std::string> replayFile(const std::optional<std::string>& replay) {
        if (!replay) return std::nullopt;
        // The stored bytes follow the header line unchanged.
        return std::string(replay::kFileHeader) + "\r\n" + *replay;
    }
    static Response resultFile(const std::optional<std::string>& bytes, const char* type) {
        if (!bytes) return refuse(404, "There is no such file.");
        return {200, type, *bytes};
    }

    // Checks names and sizes before the judge is asked, then lets the store decide about the name.
    // The answer is 201 for a new shell, 200 when the store reports the same one already there and
    // 409 when the name is taken.
    Response sendShell(const Request& req) {
        // Static, so that the patterns are compiled only once. They ignore case, so NAME.PCX is
        // accepted too.
        static const std::regex kShellName("([A-Za-z0-9_-]{1,8})\\.pcx", std::regex::icase);
        static const std::regex kColoursName("([A-Za-z0-9_-]{1,8})\\.pal", std::regex::icase);
        if (req.formBroken) return refuse(400, "The form is malformed.");
        const FormPart* shell = req.part("shell");
        if (shell == nullptr) return refuse(400, "The form has no shell.");
        // Holds positions inside shell->filename, not a copy, so the form must stay unchanged
        // while name is in use.
        std::smatch name;
        if (!std::regex_match(shell->filename, name, kShellName)) {
            return refuse(400, "The shell's file is named NAME.pcx, NAME 1-8 letters, digits, _ or -.");
        }
        if (shell->content.size() > protocol::kMaxShellBytes) return refuse(413, "The shell is larger than 128 KiB.");
        const FormPart* colours = req.part("colours");
        if (colours) {
            std::smatch colourName;
            // The two names are compared in lower case: Kuu.pcx goes with KUU.pal, but not with
            // kuu2.pal.
            if (!std::regex_match(colours->filename, colourName, kColoursName) ||
                lowered(colourName[1]) != lowered(name[1])) {
                return refuse(400, "The colours are the shell's own NAME.pal.");
            }
            if (colours->content.size() > protocol::kMaxColoursBytes)
                return refuse(413, "The colours are larger than 16 KiB.");
        }
        const auto started = std::chrono::steady_clock::now();
        const JudgedShell judged = judge_.shell({shell->content,
                                                 colours ? std::optional(colours->content) : std::nullopt});
        // In the order of JudgedShell::Status, like the outcomes in sendResults.
        static const char* const kShellOutcomes[] = {"ok", "refused", "unavailable"};
        metrics_.judgement("shell", kShellOutcomes[static_cast<int>(judged.status)], secondsSince(started));
        if (judged.status == JudgedShell::Status::Unavailable) {
            std::fprintf(stderr, "dodiruda-net: POST /api/shells: no judgement: %s\n", judged.error.c_str());
            return unavailable("The server cannot judge the files now; try again soon.");
        }
        if (judged.status != JudgedShell::Status::Ok) {
            return refuse(422,
                          judged.error.empty() ? "That is not a picture the game takes as a shell." : judged.error);
        }
        // Taken over the picture alone; the colours do not change it.
        const std::string sha = sha256Hex(shell->content);
        switch (store_.keepShell(name[1], shell->content, colours ? std::optional(colours->content) : std::nullopt,
                                 judged.previewPng, sha, now())) {
            case Store::ShellKept::NameTaken: return refuse(409, "That name is taken.");
            case Store::ShellKept::Same: {
                // Answers with the name the shell is stored under, or with the sent one if the
                // store no longer finds it.
                const std::optional<StoredShell> kept = store_.shell(name[1]);
                return answered(200, {{"name", kept ? kept->name : std::string(name[1])}, {"sha256", sha}});
            }
            case Store::ShellKept::Added: break;
        }
        return answered(201, {{"name", std::string(name[1])}, {"sha256", sha}});
    }

    Response listShells() {
        json rows = json::array();
        for (const StoredShell& s : store_.shells()) {
            rows.push_back(
                {{"name", s.name}, {"sha256", s.sha256}, {"bytes", s.bytes}, {"sent", s.sent}, {"colours", s.colours}});
        }
        return answered(200, {{"shells", rows}});
    }

    Response shellFile(const std::string& stem, const std::string& ext) {
        // The ending must come in lower case, as route passes it. Past this check, whatever is
        // neither pcx nor pal is png, which the choice below depends on.
        if (ext != "pcx" && ext != "pal" && ext != "png") return refuse(404, "There is no such file.");
        const ShellFile which = ext == "pcx"   ? ShellFile::Picture
                                : ext == "pal" ? ShellFile::Colours
                                               : ShellFile::Preview;
        const std::optional<std::string> bytes = store_.shellFile(stem, which);
        if (!bytes) return refuse(404, "There is no such file.");
        return {200, which == ShellFile::Preview ? "image/png" : "application/octet-stream", *bytes};
    }

    // A file of the built page, by a name that stays inside its folder.
    Response siteFile(std::string name) {
        // An address that ends in a slash means the folder's index: "" becomes "index.html" and
        // "help/" becomes "help/index.html".
        if (name.empty() || name.ends_with('/')) name += "index.html";
        std::size_t from = 0;
        // Checks each step between slashes. An empty step or one that starts with a dot ends in
        // 404, which covers "..", "." and hidden files: "a/../b" stops at its second step. This
        // must come before the name is joined to the site folder.
        for (;;) {
            const std::size_t slash = name.find('/', from);
            const std::string step = name.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            if (step.empty() || step.front() == '.') return refuse(404, "There is no such file.");
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        const std::string file = options_.site + "/" + name;
        const std::optional<std::string> bytes = readPlainFile(file.c_str(), kSiteFileMost);
        // A file above the limit is answered as missing, not cut short.
        if (!bytes || bytes->size() > kSiteFileMost) return refuse(404, "There is no such file.");
        return {200, siteType(name), *bytes};
    }

    static Language languageOf(const Request& req) {
        return pageLanguage(req.param("lang"), req.header("accept-language"));
    }

    Response listPage(const Request& req) {
        ListAsked asked = listAsked(req, kPageRows);
        if (asked.refused) return *asked.refused;
        // A limit in the address is still checked by listAsked, but the page has kPageRows rows
        // whatever it says.
        asked.query.limit = kPageRows;
        const ResultPage page = store_.list(asked.query);
        ListPage shown;
        shown.language = languageOf(req);
        shown.verified = asked.query.view == View::Verified;
        shown.level = asked.query.level;
        shown.watchable = !options_.site.empty();
        // Left empty on the last page, which makes listPageHtml drop its link to more.
        if (page.next) shown.nextAfter = keyText(*page.next);
        // The local variable page hides the member function, hence this->.
        return this->page(listPageHtml(page, shown));
    }

    Store& store_;
    const ServerOptions& options_;
    RateLimit rate_;
    FirstPages firstPages_;
    Metrics metrics_;
    Judge judge_;
};

Service::Service(Store& store, const ServerOptions& options) : routes_(std::make_unique<Routes>(store, options)) {}
// Defined here, where Routes is complete, because unique_ptr needs the whole type to delete it.
Service::~Service() = default;
Handlers& Service::handlers() { return *routes_; }

// Returns a listening socket that the caller must close, or -1 after writing the reason to stderr.
// Only the first address found for the host is tried, be it IPv4 or IPv6.
int listenOn(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
        std::fprintf(stderr, "dodiruda-net: cannot listen on %s:%d: no such address\n", host.c_str(), port);
        return -1;
    }
    // Close-on-exec keeps the socket from passing to programs that this process may start.
    const int s = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    const int yes = 1;
    // The chain stops at the first call that fails. SO_REUSEADDR has to be set before bind; it
    // lets a restarted server take its port while old connections are still winding down.
    const bool ok = s >= 0 && setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                    bind(s, found->ai_addr, found->ai_addrlen) == 0 && listen(s, kListenBacklog) == 0;
    // Freed only now, because bind still read the address from it.
    freeaddrinfo(found);
    if (!ok) {
        std::fprintf(stderr, "dodiruda-net: cannot listen on %s:%d\n", host.c_str(), port);
        if (s >= 0) close(s);
        return -1;
    }
    return s;
}

int serve(Store& store, const ServerOptions& options) {
    // The server stops on SIGINT and SIGTERM, which the main thread awaits.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    // Done before any thread is started here, because new threads inherit the mask. Otherwise a
    // signal could reach a thread that has it unblocked and end the process instead of waking
    // sigwait.
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    // Writing to a connection the client has closed would otherwise end the process; now the write
    // just fails.
    signal(SIGPIPE, SIG_IGN);

    const int listening = listenOn(options.host, options.port);
    if (listening < 0) return 1;
    // Asks the socket for its real port, since port 0 in the options lets the system choose one,
    // and the message below should name that.
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(listening, reinterpret_cast<sockaddr*>(&bound), &size);
    char port[NI_MAXSERV] = "";
    getnameinfo(reinterpret_cast<sockaddr*>(&bound), size, nullptr, 0, port, sizeof port, NI_NUMERICSERV);

    // Declared before the Front that uses its handlers, so it is destroyed after it.
    Service service(store, options);
    // More senders than judgements may run and wait (a processor's worth
    // more), so that a send past those is told at once that the judges are busy.
    FrontOptions front{listening, options.trustedProxy, kThreads, 6 * Judge::processors()};
    Front server(front, service.handlers());
    if (!server.start()) {
        close(listening);
        return 1;
    }
    std::printf("dodiruda-net: listening on http://%s:%s/\n", options.host.c_str(), port);
    // Output to a pipe or file is buffered, so without this a program waiting for the line might
    // not see it while the server runs.
    std::fflush(stdout);
    int signal = 0;
    // Sleeps until one of the blocked signals arrives, then the front is stopped before its socket
    // is closed.
    sigwait(&stops, &signal);
    server.stop();
    close(listening);
    return 0;
}

}  // namespace net
