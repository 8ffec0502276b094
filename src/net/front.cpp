// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/front.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "net/text.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// Size of the library's thread pool in start(). These threads run the callbacks onAccept,
// onConnection, onRequest and onCompleted, so whatever blocks in one of them holds up the other
// connections its thread polls.
constexpr unsigned kIoThreads = 4;
// Connections at most, well below the descriptors a process may hold.
constexpr unsigned kConnectionsMost = 4000;
// What a connection's head may take of memory (the library's pool).
constexpr std::size_t kConnectionMemory = 64 * 1024;
// Working memory handed to the post processor that splits a multipart body; a longer field reaches
// eachFormPiece in several pieces.
constexpr std::size_t kFormBuffer = 16 * 1024;

// The numeric text of an address, and the form in which peers are counted, compared and logged. A
// null address or another family gives an empty string.
std::string addressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address == nullptr) return text;
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        const in6_addr& six = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        // An IPv4 client of a dual-stack socket, as its own address.
        if (IN6_IS_ADDR_V4MAPPED(&six)) {
            // The last four of the sixteen bytes hold the IPv4 address. Written this way, a client
            // gets the same text on an IPv4 and on a dual-stack socket, so the per-address count
            // and isLoopback treat both alike.
            inet_ntop(AF_INET, &six.s6_addr[12], text, sizeof text);
        } else {
            inet_ntop(AF_INET6, &six, text, sizeof text);
        }
    }
    return text;
}

// Workers that answer requests read whole, first come first served.
class Workers {
public:
    explicit Workers(int count) {
        for (int i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
    }
    // Blocks until the jobs already posted have run, since work() ends on an empty queue and not
    // on the flag alone. Nothing may post once this has begun.
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        // All of them, because each sleeping thread has to see the flag for its join to return.
        ready_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
                // The wait is over yet there is no job, so the pool is ending. With jobs left,
                // ending_ is ignored and the queue is drained first.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Run without the lock, so that other workers can take jobs and post() does not wait
            // for this one. A job must not throw: nothing catches here, and an exception leaving a
            // thread's function ends the process.
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

// One connection, as the deadlines watch it.
struct Watched {
    enum class Phase { Head, Body, Answering };
    // Borrowed from the library, which closes it; the watcher just shuts it down.
    int fd = -1;
    std::string peer;
    Phase phase = Phase::Head;
    // Start of the current phase, from which lateAt() counts; setPhase() resets it together with
    // received.
    Clock::time_point since = Clock::now();
    std::size_t received = 0;
};

// One request on its way through.
struct Exchange {
    Request request;
    Clock::time_point started = Clock::now();
    MHD_PostProcessor* form = nullptr;
    bool skippingPart = false;
    // Filled by a worker before it resumes the connection; its presence tells the next onRequest
    // call to send the answer instead of reading on.
    std::optional<Response> ready;
    ~Exchange() {
        if (form != nullptr) MHD_destroy_post_processor(form);
    }
};

}  // namespace

// What the library's threads, the workers and the watcher share. A connection has a Watched from
// onConnection, and each request on it an Exchange from onRequest to onCompleted. The callbacks
// record phases and bytes here, the watcher turns them into deadlines, and stop() uses stopping
// and answering to wind things down in order.
struct Front::State {
    FrontOptions options;
    // Held by reference, so the handlers must outlive the Front; the options are a copy.
    Handlers& handlers;
    MHD_Daemon* daemon = nullptr;

    std::mutex mutex;  // guards what follows
    std::map<std::string, int> perAddress;
    // Borrowed pointers: onConnection allocates each entry, and erases and deletes it under the
    // mutex, so the watcher cannot meet a freed one while it holds the lock.
    std::set<Watched*> watched;
    bool stopping = false;
    // Requests handed to the workers and not finished yet; stop() waits for zero.
    int answering = 0;
    std::condition_variable changed;
    // Wakes the watcher when a connection's deadline may have come nearer.
    std::condition_variable deadlineMoved;

    std::unique_ptr<Workers> workers;
    std::unique_ptr<Workers> senders;
    std::thread watcher;

    State(const FrontOptions& o, Handlers& h) : options(o), handlers(h) {}

    // Whether the peer is the trusted proxy. onAccept and onConnection must get the same answer
    // for a peer, or its count would go up without coming down. clientAddress() applies the same
    // rule, so change both together.
    bool exempt(const std::string& peer) const {
        return options.trustedProxy &&
               (options.trustedProxy->empty() ? isLoopback(peer) : peer == *options.trustedProxy);
    }

    // When w is late: its head's deadline, or the moment its body falls below
    // the rate it must keep (later with every byte that comes); never while
    // it is answered.
    Clock::time_point lateAt(const Watched& w) const {
        using std::chrono::duration_cast;
        if (w.phase == Watched::Phase::Head) return w.since + std::chrono::seconds(options.headSeconds);
        if (w.phase == Watched::Phase::Body) {
            // With a grace of 2 seconds and 1024 bytes a second, a body of which 4096 bytes have
            // come may last 2 + 4 = 6 seconds from its start. The division is done in double so
            // that part of a second counts too.
            const double allowed = kBodyGraceSeconds + static_cast<double>(w.received) / kBodyBytesPerSecond;
            return w.since + duration_cast<Clock::duration>(std::chrono::duration<double>(allowed));
        }
        return Clock::time_point::max();
    }

    // Closes the connections that keep their head or their body too long; the
    // library sees the socket shut and lets the connection go. Sleeps until
    // the nearest deadline, or until a connection starts or changes phase.
    void watch() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            const Clock::time_point now = Clock::now();
            Clock::time_point next = Clock::time_point::max();
            for (Watched* w : watched) {
                const Clock::time_point late = lateAt(*w);
                if (late <= now) {
                    shutdown(w->fd, SHUT_RDWR);
                    // A phase without a deadline, so that the next rounds do not shut the same
                    // socket again while the library is still letting the connection go.
                    w->phase = Watched::Phase::Answering;
                } else if (late < next) {
                    next = late;
                }
            }
            // No connection has a deadline, so a notification has to end the wait. An early or
            // spurious wake does no harm, as the loop works out every deadline afresh.
            if (next == Clock::time_point::max()) {
                deadlineMoved.wait(lock);
            } else {
                deadlineMoved.wait_until(lock, next);
            }
        }
    }

    // Starts a phase with a fresh clock and byte count. The watcher is woken because it may be
    // sleeping towards a later deadline, or towards none at all.
    void setPhase(MHD_Connection* connection, Watched::Phase phase) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        if (info == nullptr || info->socket_context == nullptr) return;
        std::lock_guard lock(mutex);
        auto* w = static_cast<Watched*>(info->socket_context);
        w->phase = phase;
        w->since = Clock::now();
        w->received = 0;
        deadlineMoved.notify_one();
    }
    // Does not wake the watcher: more bytes move the deadline later, so it wakes at the old one at
    // worst, recomputes and sleeps again.
    void addReceived(MHD_Connection* connection, std::size_t bytes) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        if (info == nullptr || info->socket_context == nullptr) return;
        std::lock_guard lock(mutex);
        static_cast<Watched*>(info->socket_context)->received += bytes;
    }
};

std::string clientAddress(const Request& request, const std::optional<std::string>& trustedProxy) {
    const bool trusted = trustedProxy &&
                         (trustedProxy->empty() ? isLoopback(request.peer) : request.peer == *trustedProxy);
    // From any other peer the header is ignored, since a client can write whatever it likes there.
    if (!trusted) return request.peer;
    std::string joined;
    for (const auto& [name, value] : request.headers) {
        // Lower case is enough, because eachHeader() lowers the names as it stores them.
        if (name != "x-forwarded-for") continue;
        if (!joined.empty()) joined += ',';
        joined += value;
    }
    // Takes what follows the last comma and trims it: "a, b " leaves " b " and then "b". Without a
    // comma the whole text is used; if the header is absent or its last item blank, the peer's
    // address stands in.
    const std::size_t comma = joined.rfind(',');
    const std::string last = comma == std::string::npos ? joined : joined.substr(comma + 1);
    const std::size_t first = last.find_first_not_of(" \t");
    if (first == std::string::npos) return request.peer;
    return last.substr(first, last.find_last_not_of(" \t") - first + 1);
}

bool isLoopback(const std::string& address) { return address == "127.0.0.1" || address == "::1"; }

namespace {

// Sends a response and writes its log line. The body is copied because some callers pass a local
// Response that is gone before the library has sent it. MHD_NO, returned by onRequest, makes the
// library close the connection.
MHD_Result queue(Front::State& state, MHD_Connection* connection, Exchange& exchange, const Response& response) {
    MHD_Response* out = MHD_create_response_from_buffer(response.body.size(), const_cast<char*>(response.body.data()),
                                                        MHD_RESPMEM_MUST_COPY);
    if (out == nullptr) return MHD_NO;
    for (const auto& [name, value] : response.headers) MHD_add_response_header(out, name.c_str(), value.c_str());
    if (!response.type.empty()) MHD_add_response_header(out, "Content-Type", response.type.c_str());
    if (response.close) MHD_add_response_header(out, "Connection", "close");
    // Set before queueing, so that the body's deadline no longer runs while the response goes out.
    state.setPhase(connection, Watched::Phase::Answering);
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(response.status), out);
    // Gives up this function's reference; the library keeps its own for a queued response until it
    // is sent.
    MHD_destroy_response(out);
    const Request& r = exchange.request;
    // Time from the head's arrival until the response was queued, so it includes the wait for a
    // worker but not the sending.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - exchange.started).count();
    std::fprintf(stderr, "%s %s %s %s %d %zu %.1f\n", isoTime(std::chrono::system_clock::now()).c_str(),
                 r.client.c_str(), r.method.c_str(), r.path.c_str(), response.status, response.body.size(), ms);
    return queued;
}

MHD_Result eachHeader(void* cls, MHD_ValueKind, const char* name, const char* value) {
    static_cast<Request*>(cls)->headers.emplace_back(lowered(name), value ? value : "");
    return MHD_YES;
}

MHD_Result eachArgument(void* cls, MHD_ValueKind, const char* name, const char* value) {
    // An argument without "=" comes with a null value and is stored as empty, so "?a" and "?a="
    // read alike.
    static_cast<Request*>(cls)->query.emplace(name, value ? value : "");
    return MHD_YES;
}

// Called by the post processor, possibly many times for one part; offset is the piece's place
// within its part, so zero marks a beginning. The decision made there is kept in skippingPart for
// the pieces that follow.
MHD_Result eachFormPiece(void* cls, MHD_ValueKind, const char* key, const char* filename, const char*, const char*,
                         const char* data, std::uint64_t offset, std::size_t size) {
    auto& exchange = *static_cast<Exchange*>(cls);
    if (offset == 0) {
        // A field given twice counts once, as its first part.
        exchange.skippingPart = exchange.request.parts.contains(key);
        if (!exchange.skippingPart) exchange.request.parts[key].filename = filename ? filename : "";
    }
    if (!exchange.skippingPart) exchange.request.parts[key].content.append(data, size);
    return MHD_YES;
}

// Called repeatedly for one request: first with the head, then for each stretch of body, then with
// no bytes once the body has ended, and once more after a worker has resumed the connection. The
// Exchange in *context tells these calls apart, being null on the first.
MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char* upload, std::size_t* uploadSize, void** context) {
    auto& state = *static_cast<Front::State*>(cls);
    auto* exchange = static_cast<Exchange*>(*context);
    if (exchange == nullptr) {
        // The head is in.
        exchange = new Exchange;
        *context = exchange;
        Request& r = exchange->request;
        r.method = method;
        r.path = url;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, eachHeader, &r);
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, eachArgument, &r);
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        r.peer = addressText(info ? info->client_addr : nullptr);
        // Needs the peer and the headers, and must precede beforeBody(), which may look at the
        // client.
        r.client = clientAddress(r, state.options.trustedProxy);
        if (std::optional<Response> refused = state.handlers.beforeBody(r)) {
            refused->close = true;
            return queue(state, connection, *exchange, *refused);
        }
        if (r.header("content-type") && lowered(*r.header("content-type")).starts_with("multipart/form-data")) {
            exchange->form = MHD_create_post_processor(connection, kFormBuffer, eachFormPiece, exchange);
            // Without a parser the body is still read and dropped, and the flag tells the handler
            // that the parts cannot be relied on.
            r.formBroken = exchange->form == nullptr;
        }
        state.setPhase(connection, Watched::Phase::Body);
        return MHD_YES;
    }
    // The call that follows the worker's resume.
    if (exchange->ready) return queue(state, connection, *exchange, *exchange->ready);
    if (*uploadSize > 0) {
        state.addReceived(connection, *uploadSize);
        // After the first parse error the rest is no longer parsed, but it is still taken as
        // consumed, so the request reaches its end and gets an answer.
        if (exchange->form != nullptr && !exchange->request.formBroken &&
            MHD_post_process(exchange->form, upload, *uploadSize) != MHD_YES) {
            exchange->request.formBroken = true;
        }
        *uploadSize = 0;
        return MHD_YES;
    }
    // The whole request is in: a worker answers it while the connection waits.
    state.setPhase(connection, Watched::Phase::Answering);
    bool stopping = false;
    {
        // The flag is read and the count raised under one lock: either stop() sees this request
        // and waits for it, or the request sees stopping and is turned away.
        std::lock_guard lock(state.mutex);
        stopping = state.stopping;
        if (!stopping) ++state.answering;
    }
    if (stopping) {
        Response closing{503, "application/json", R"({"error": "The server is stopping; try again soon."})"};
        closing.set("Retry-After", "5");
        closing.close = true;
        return queue(state, connection, *exchange, closing);
    }
    // Suspended before the job is posted, since a quick worker could otherwise resume a connection
    // not yet suspended. From the post on, the exchange belongs to the worker until it resumes.
    MHD_suspend_connection(connection);
    Workers& answering = exchange->request.method == "POST" ? *state.senders : *state.workers;
    answering.post([&state, connection, exchange] {
        exchange->ready = state.handlers.answer(exchange->request);
        // Once resumed, the library's thread may answer and delete the exchange at any moment, so
        // the lines after this touch the shared state alone.
        MHD_resume_connection(connection);
        std::lock_guard lock(state.mutex);
        --state.answering;
        state.changed.notify_all();
    });
    return MHD_YES;
}

// Called when a request ends, whether answered or broken off; frees its Exchange, and with it the
// form parser.
void onCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(*context);
    *context = nullptr;
    // A connection kept alive waits for its next head, within the same deadline.
    static_cast<Front::State*>(cls)->setPhase(connection, Watched::Phase::Head);
}

void onConnection(void* cls, MHD_Connection* connection, void** socketContext, MHD_ConnectionNotificationCode code) {
    auto& state = *static_cast<Front::State*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        auto* w = new Watched;
        const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        const MHD_ConnectionInfo* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        w->fd = fd ? fd->connect_fd : -1;
        w->peer = addressText(peer ? peer->client_addr : nullptr);
        std::lock_guard lock(state.mutex);
        state.watched.insert(w);
        state.deadlineMoved.notify_one();
        *socketContext = w;
        return;
    }
    auto* w = static_cast<Watched*>(*socketContext);
    if (w == nullptr) return;
    std::lock_guard lock(state.mutex);
    state.watched.erase(w);
    // Undoes the count taken in onAccept. An entry that reaches zero is removed, so the map holds
    // addresses with open connections and not every one ever seen.
    if (!state.exempt(w->peer)) {
        const auto counted = state.perAddress.find(w->peer);
        if (counted != state.perAddress.end() && --counted->second <= 0) state.perAddress.erase(counted);
    }
    delete w;
    *socketContext = nullptr;
}

// Runs before the connection is set up. With eight open from one address the ninth is refused, and
// MHD_NO makes the library close it at once.
MHD_Result onAccept(void* cls, const sockaddr* address, socklen_t) {
    auto& state = *static_cast<Front::State*>(cls);
    const std::string peer = addressText(address);
    if (state.exempt(peer)) return MHD_YES;
    std::lock_guard lock(state.mutex);
    int& count = state.perAddress[peer];
    if (count >= kConnectionsPerAddress) return MHD_NO;
    ++count;
    return MHD_YES;
}

void onLibraryMessage(void*, const char* format, va_list arguments) {
    std::string line = "dodiruda-net: ";
    // A longer message is cut to 511 characters, which is why the newline is checked afterwards
    // and added if it was lost.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    line += text;
    if (!line.ends_with('\n')) line += '\n';
    std::fputs(line.c_str(), stderr);
}

}  // namespace

Front::Front(const FrontOptions& options, Handlers& handlers) : state_(std::make_unique<State>(options, handlers)) {}

// The threads use State, so they have to be ended before it is freed; after an earlier stop() this
// does nothing.
Front::~Front() { stop(); }

bool Front::start() {
    State& s = *state_;
    // Both pools exist before the daemon, whose threads may deliver a request as soon as it
    // starts.
    s.workers = std::make_unique<Workers>(s.options.workers);
    s.senders = std::make_unique<Workers>(s.options.senders);
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    // The socket was bound by the caller, so its family is asked here to choose the library's IPv6
    // flag.
    getsockname(s.options.listening, reinterpret_cast<sockaddr*>(&bound), &size);
    const unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ITC | MHD_USE_ERROR_LOG |
                           (bound.ss_family == AF_INET6 ? MHD_USE_IPv6 : 0);
    // The options are C variadic arguments, so each value must have exactly the type the library
    // reads: unsigned for the pool size, limit and timeout, size_t for the memory. The logger
    // comes first so that complaints about later options reach it. The port is 0 because a
    // listening socket is given.
    s.daemon = MHD_start_daemon(flags, 0, onAccept, &s, onRequest, &s, MHD_OPTION_EXTERNAL_LOGGER, onLibraryMessage,
                                nullptr, MHD_OPTION_LISTEN_SOCKET, s.options.listening, MHD_OPTION_THREAD_POOL_SIZE,
                                kIoThreads, MHD_OPTION_CONNECTION_LIMIT, kConnectionsMost,
                                MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(s.options.headSeconds),
                                MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_NOTIFY_COMPLETED,
                                onCompleted, &s, MHD_OPTION_NOTIFY_CONNECTION, onConnection, &s, MHD_OPTION_END);
    if (s.daemon == nullptr) {
        std::fprintf(stderr, "dodiruda-net: the HTTP server did not start\n");
        s.workers.reset();
        s.senders.reset();
        return false;
    }
    // Connections accepted before this thread runs are not missed, as watch() goes through the
    // whole set before it first sleeps.
    s.watcher = std::thread([&s] { s.watch(); });
    return true;
}

void Front::stop() {
    State& s = *state_;
    // Not started, failed to start, or stopped already.
    if (s.daemon == nullptr) return;
    // Requests that come meanwhile are answered that the server is stopping.
    // (The library's quiescing, which would stop the accepting instead, can
    // abort the process when its threads each poll with epoll.)
    {
        std::unique_lock lock(s.mutex);
        s.stopping = true;
        s.changed.notify_all();
        s.deadlineMoved.notify_one();
        // The wait releases the mutex, which the workers need to lower the count. It must reach
        // zero before the daemon stops, as the library requires suspended connections to be
        // resumed first.
        s.changed.wait(lock, [&s] { return s.answering == 0; });
    }
    s.watcher.join();
    MHD_stop_daemon(s.daemon);
    s.daemon = nullptr;
    // The pools go after the daemon, when no library thread is left that could post to them.
    s.workers.reset();
    s.senders.reset();
}

}  // namespace net
