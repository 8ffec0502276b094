// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "netclient/client.h"

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

#include "files/files.h"
#include "files/replace.h"
#include "scores/sha256.h"

namespace net {
namespace {

using nlohmann::json;

// No game file comes near this; the server refuses more anyway.
constexpr std::size_t kMaxSentFile = 128 * 1024;
// Holds for the JSON answers of sendResults and listShells, and for the gallery that getShell
// reads first. A refusal's body counts against the same limit as a good answer's.
constexpr std::size_t kMaxAnswer = 1024 * 1024;
constexpr std::size_t kMaxShell = 128 * 1024;
constexpr std::size_t kMaxColours = 16 * 1024;
constexpr int kConnectSeconds = 10;
constexpr int kTransferSeconds = 30;
// The connection and transfer timeouts bound single waits, this one the whole exchange. The two
// messages in exchange that say "within a minute" depend on it, so change them together.
constexpr std::chrono::seconds kExchangeMost{60};

// What exchange hands back. Either failure is set and status stays 0, or failure is empty and
// status is the server's. After a failure the body may still hold the part that had arrived, so
// ask answered() before using it.
struct Fetched {
    int status = 0;
    std::string body;
    std::string failure;  // why there is no answer; empty when there is one
};

// Gives the end of the line that answered() prints after "could not be reached: ", so each phrase
// starts small and has no full stop.
std::string sentence(httplib::Error error) {
    switch (error) {
        case httplib::Error::Connection: return "no connection could be made";
        case httplib::Error::ConnectionTimeout: return "the connection timed out";
        case httplib::Error::Read: return "its answer broke off or did not come in time";
        case httplib::Error::Write: return "the request could not be sent";
        case httplib::Error::SSLConnection: return "no secure connection could be made";
        case httplib::Error::SSLLoadingCerts: return "the system's certificates could not be loaded";
        case httplib::Error::SSLServerVerification: return "its certificate could not be verified";
        default: return httplib::to_string(error);
    }
}

// A peer that trickles its answer a byte at a time never lets a read's
// timeout run out, so the whole exchange has a deadline of its own: a
// thread that sleeps until the exchange is over or the deadline comes, and
// then stops the client.
class Deadline {
public:
    // The thread starts while this object is being built and keeps references to it and to the
    // client. The client must therefore outlive the Deadline.
    Deadline(httplib::Client& client, std::chrono::seconds most)
        : watch_([this, &client, most] {
              std::unique_lock<std::mutex> lock(mutex_);
              // The predicate is tested before the first sleep and after each wake-up, so an
              // exchange that ends before the thread gets to wait is not missed. The result is
              // false only when the time ran out with done_ still unset.
              if (!over_.wait_for(lock, most, [this] { return done_; })) {
                  // Set before the client is stopped, so that when send fails because of the stop,
                  // passed() already tells why.
                  passed_ = true;
                  client.stop();
              }
          }) {}
    // The thread holds this object's address, so a copy would have no watcher of its own.
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    // Ends the wait early, then joins. After the join the thread can no longer touch the client or
    // these members, and a std::thread destroyed while still joinable would end the program.
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Changed under the lock: otherwise it could fall between the watcher's test and its
            // sleep, the notification would be lost, and the join would last until the deadline.
            done_ = true;
        }
        over_.notify_one();
        watch_.join();
    }
    bool passed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return passed_;
    }

private:
    std::mutex mutex_;
    std::condition_variable over_;
    bool done_ = false;
    bool passed_ = false;
    // Declared last, since members are built in this order: the mutex, the condition and the flags
    // must be ready before the thread uses them.
    std::thread watch_;
};

// One request, its answer read up to limit bytes: a server that sends more
// is cut off rather than filling the player's memory.
Fetched exchange(const ServerAddress& server, httplib::Request request, std::size_t limit) {
    Fetched fetched;
    httplib::Client client(server.origin);
    client.set_connection_timeout(kConnectSeconds);
    client.set_read_timeout(kTransferSeconds);
    client.set_write_timeout(kTransferSeconds);
    bool tooLarge = false;
    // The prefix has no slash at its end and each route starts with one, so "/prefix" and
    // "/api/shells" make "/prefix/api/shells".
    request.path = server.pathPrefix + request.path;
    // Called for each piece as it arrives. With a receiver set, the body is collected in
    // fetched.body and not in the response, whatever the status.
    request.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
        // Tested before the piece is kept, so the body never grows past the limit. With a limit of
        // 131072, 131000 bytes held and 100 more arriving give 131100, and false ends the
        // transfer; exactly 131072 would pass.
        if (fetched.body.size() + size > limit) {
            tooLarge = true;
            return false;
        }
        fetched.body.append(data, size);
        return true;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    // Built after the client and so destroyed before it: the watcher has been joined by the time
    // the client goes. It also covers the time taken to connect.
    Deadline deadline(client, kExchangeMost);
    if (!client.send(request, response, error)) {
        // The order matters. Our own cut-off and the deadline's stop both come back from httplib
        // as ordinary errors, so the two causes known here are asked about before the error is put
        // into words.
        fetched.failure = tooLarge            ? "its answer is larger than any the game expects"
                          : deadline.passed() ? "its answer did not come within a minute"
                                              : sentence(error);
        return fetched;
    }
    // An answer sent without a length ends where the connection closes, so a stop by the deadline
    // can look like a proper end. Such a body may be cut short and is not used.
    if (deadline.passed()) {
        fetched.failure = "its answer did not come within a minute";
        return fetched;
    }
    fetched.status = response.status;
    return fetched;
}

// Redirects are not followed, which is httplib's default, so a 3xx status ends as a refusal in
// answered().
Fetched get(const ServerAddress& server, const std::string& path, std::size_t limit) {
    httplib::Request request;
    request.method = "GET";
    request.path = path;
    return exchange(server, std::move(request), limit);
}

// The server's own sentence for a refusal, or the status where it gave none.
std::string refusal(const Fetched& fetched) {
    // With false as the last argument a malformed body throws nothing: it gives a discarded value,
    // which is no object, and the status is reported instead.
    const json answer = json::parse(fetched.body, nullptr, false);
    if (answer.is_object() && answer.contains("error") && answer["error"].is_string()) {
        return answer["error"].get<std::string>();
    }
    return "it answered with status " + std::to_string(fetched.status);
}

// The one gate between an exchange and the use of its body: true only for a status from 200 to
// 299. Otherwise the reason is already printed, and the caller just returns 1. The server is shown
// as the player gave it; the precision in %.*s is needed because a string_view need not end in a
// zero byte.
bool answered(const Fetched& fetched, std::string_view server, std::FILE* err) {
    if (!fetched.failure.empty()) {
        std::fprintf(err, "dodiruda: %.*s could not be reached: %s\n", static_cast<int>(server.size()), server.data(),
                     fetched.failure.c_str());
        return false;
    }
    if (fetched.status < 200 || fetched.status > 299) {
        std::fprintf(err, "dodiruda: %.*s refused: %s\n", static_cast<int>(server.size()), server.data(),
                     refusal(fetched).c_str());
        return false;
    }
    return true;
}

bool parsedAddress(std::string_view url, ServerAddress& address, std::FILE* err) {
    if (splitServerAddress(url, address)) return true;
    std::fprintf(err, "dodiruda: '%.*s' is no http or https address\n", static_cast<int>(url.size()), url.data());
    return false;
}

// A file of the folder as the game finds it (in any letter case), up to
// kMaxSentFile bytes; nothing when there is no such plain file.
std::optional<std::string> folderFile(std::string_view name, bool& tooLarge) {
    const std::optional<std::string> found = findFile(name);
    std::optional<std::string> bytes = found ? readPlainFile(found->c_str(), kMaxSentFile) : std::nullopt;
    if (!bytes || bytes->size() <= kMaxSentFile) return bytes;
    // Tells a file over the limit from a missing one, as both return nothing. The flag is only
    // ever set here, so the caller must start it as false.
    tooLarge = true;
    return std::nullopt;
}

// Builds a multipart/form-data body. Each part opens with "--" and the boundary, an empty line
// ends its headers, and the line break after the bytes belongs to the next delimiter, not to the
// file. The names go in unescaped and so must hold no quotes or line breaks; sendResults passes
// fixed ones.
std::string multipartBody(const std::vector<std::pair<std::string, std::string>>& files, const std::string& boundary) {
    std::string body;
    for (const auto& [name, bytes] : files) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + name + "\"\r\n";
        body += "Content-Type: application/octet-stream\r\n\r\n";
        body += bytes;
        body += "\r\n";
    }
    // The two extra dashes mark the end of the form; without them the last part would not be
    // closed.
    body += "--" + boundary + "--\r\n";
    return body;
}

// A boundary that no file's bytes contain, so the form cannot be misread.
std::string boundaryFor(const std::vector<std::pair<std::string, std::string>>& files) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
        // A boundary found in any file is dropped and another drawn. The same string must go into
        // the body and the Content-Type header, so sendResults draws it once.
        const std::string boundary = "dodiruda-" + std::to_string(random());
        bool inside = false;
        for (const auto& file : files) inside = inside || file.second.find(boundary) != std::string::npos;
        if (!inside) return boundary;
    }
}

// A missing key or a value of another type gives an empty string, so an odd answer throws nothing.
// The contains test must come first: [] on a const json may not be used with a key that is absent.
std::string stringField(const json& row, const char* key) {
    return row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : std::string();
}

// Works as stringField does, with 0 for what is missing or no integer; a fraction such as 1.5 also
// gives 0.
long long numberField(const json& row, const char* key) {
    return row.contains(key) && row[key].is_number_integer() ? row[key].get<long long>() : 0;
}

// Prints one indented line, such as "ABC  12340 (level 7): verified, place 3 on the net list".
// Without a place the line stops after "verified"; an unverified result shows the server's reason
// if there is one.
void printResult(const json& row, std::FILE* out) {
    std::string line = stringField(row, "name");
    line += "  " + std::to_string(numberField(row, "score"));
    line += " (level " + std::to_string(numberField(row, "level")) + "): ";
    // Only a JSON true counts; the string "true" or a missing field prints as not verified.
    if (row.contains("verified") && row["verified"].is_boolean() && row["verified"].get<bool>()) {
        line += "verified";
        if (row.contains("place") && row["place"].is_number_integer()) {
            line += ", place " + std::to_string(row["place"].get<long long>()) + " on the net list";
        }
    } else {
        const std::string why = stringField(row, "why");
        line += "not verified" + (why.empty() ? std::string() : ": " + why);
    }
    std::fprintf(out, "  %s\n", line.c_str());
}

// Holds for names from the player and from the server alike. With no dot, slash or blank in it, a
// name plus ".pcx" is one plain file name in the folder and one plain segment of a URL's path.
bool fitsShellName(std::string_view name) {
    if (name.empty() || name.size() > 8) return false;
    for (const char c : name) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '-') return false;
    }
    return true;
}

// Writes a file that must not be there yet: into a temporary name of its own,
// then linked to its name, which fails rather than replace anything that
// appeared meanwhile.
bool createNewFile(const std::string& name, std::string_view bytes, std::FILE* err) {
    // mkstemp needs the six X at the end and overwrites them in this string. The temporary file
    // lies in the same folder because link cannot cross file systems.
    std::string temporary = "." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        std::fprintf(err, "dodiruda: %s was not saved: %s\n", name.c_str(), std::strerror(errno));
        return false;
    }
    // mkstemp makes the file readable by its owner alone, hence the fchmod. The fsync comes before
    // the link, so the final name is not given to bytes still waiting to be written. The chain
    // stops at the first failure, which leaves that call's errno.
    const bool written = writeAll(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // The error of the call that failed, before close and unlink set their own.
    int error = errno;
    ::close(fd);
    const bool linked = written && ::link(temporary.c_str(), name.c_str()) == 0;
    // Once the writing went well, the only error left to report is link's, and it is taken before
    // unlink can change errno. After a successful link the value is not used.
    if (written) error = errno;
    ::unlink(temporary.c_str());
    if (!linked) std::fprintf(err, "dodiruda: %s was not saved: %s\n", name.c_str(), std::strerror(error));
    return linked;
}

}  // namespace

std::string_view defaultServer() { return DODIRUDA_NET_URL; }

bool splitServerAddress(std::string_view url, ServerAddress& address) {
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, schemeEnd);
    if (scheme != "http" && scheme != "https") return false;
    const std::string_view rest = url.substr(schemeEnd + 3);
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    // Without a slash the authority is all that follows the scheme, so a query or fragment set
    // right after the host is caught here. User names before an "@" are not taken.
    if (authority.empty() || authority.find_first_of("@?# ") != std::string_view::npos) return false;
    std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // Routes are appended to this path, and after a "?" or "#" they would no longer be part of it.
    if (path.find_first_of("?# ") != std::string_view::npos) return false;
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    address.origin = std::string(scheme) + "://" + std::string(authority);
    address.pathPrefix = std::string(path);
    return true;
}

int sendResults(std::string_view server, std::FILE* out, std::FILE* err) {
    ServerAddress address;
    if (!parsedAddress(server, address, err)) return 1;
    std::vector<std::pair<std::string, std::string>> files;
    // data01.dat must stay first: the check after the loop looks only at the front of the list.
    // The other two files are optional.
    for (const char* name : {"data01.dat", "kiru.dat", "data01.rpl"}) {
        bool tooLarge = false;
        std::optional<std::string> bytes = folderFile(name, tooLarge);
        if (tooLarge) {
            std::fprintf(err, "dodiruda: %s is larger than any the game writes; nothing was sent\n", name);
            return 1;
        }
        if (bytes) files.emplace_back(name, std::move(*bytes));
    }
    // Files are added in the loop's order, so the front is data01.dat whenever it was found. A
    // kiru.dat or data01.rpl without it is not sent.
    if (files.empty() || files.front().first != "data01.dat") {
        std::fprintf(err, "dodiruda: there is no data01.dat in this folder to send\n");
        return 1;
    }
    const std::string boundary = boundaryFor(files);
    httplib::Request request;
    request.method = "POST";
    request.path = "/api/results";
    request.body = multipartBody(files, boundary);
    request.set_header("Content-Type", "multipart/form-data; boundary=" + boundary);
    const Fetched fetched = exchange(address, std::move(request), kMaxAnswer);
    if (!answered(fetched, server, err)) return 1;
    const json answer = json::parse(fetched.body, nullptr, false);
    if (!answer.is_object() || !answer.contains("results") || !answer["results"].is_array()) {
        std::fprintf(err, "dodiruda: the answer of %.*s could not be read\n", static_cast<int>(server.size()),
                     server.data());
        return 1;
    }
    std::fprintf(out, "Sent to %.*s:\n", static_cast<int>(server.size()), server.data());
    if (answer["results"].empty()) std::fprintf(out, "  no result of yours is in the table yet\n");
    for (const json& row : answer["results"]) {
        if (row.is_object()) printResult(row, out);
    }
    return 0;
}

// Rows that are no objects or have an unfit name are passed over without a word, and the status is
// still 0.
int listShells(std::string_view server, std::FILE* out, std::FILE* err) {
    ServerAddress address;
    if (!parsedAddress(server, address, err)) return 1;
    const Fetched fetched = get(address, "/api/shells", kMaxAnswer);
    if (!answered(fetched, server, err)) return 1;
    const json answer = json::parse(fetched.body, nullptr, false);
    if (!answer.is_object() || !answer.contains("shells") || !answer["shells"].is_array()) {
        std::fprintf(err, "dodiruda: the answer of %.*s could not be read\n", static_cast<int>(server.size()),
                     server.data());
        return 1;
    }
    for (const json& shell : answer["shells"]) {
        if (!shell.is_object()) continue;
        const std::string name = stringField(shell, "name");
        // Leaves out names that getShell would refuse, and keeps control characters from the
        // server off the player's terminal. It also keeps names within the eight columns printed
        // below.
        if (!fitsShellName(name)) continue;
        // The first ten characters of an ISO 8601 time are its year, month and day. A shorter or
        // missing value is taken as it is.
        const std::string sent = stringField(shell, "sent").substr(0, 10);
        const bool colours = shell.contains("colours") && shell["colours"].is_boolean() && shell["colours"].get<bool>();
        std::fprintf(out, "%-8s  %7lld bytes  %s%s\n", name.c_str(), numberField(shell, "bytes"), sent.c_str(),
                     colours ? "  with colours" : "");
    }
    return 0;
}

// Makes every check and download before it writes anything: the name, the address, the folder, the
// gallery, the picture and its hash, then the colours. A bad name returns 2, like a wrong use of
// the command line; other failures return 1.
int getShell(std::string_view name, std::string_view server, std::FILE* out, std::FILE* err) {
    if (!fitsShellName(name)) {
        std::fprintf(err, "dodiruda: '%.*s' is no shell name (1-8 letters, digits, _ or -)\n",
                     static_cast<int>(name.size()), name.data());
        return 2;
    }
    ServerAddress address;
    if (!parsedAddress(server, address, err)) return 1;
    for (const std::string& file : {std::string(name) + ".pcx", std::string(name) + ".pal"}) {
        if (const std::optional<std::string> there = findFile(file)) {
            std::fprintf(err, "dodiruda: this folder already has %s; it is left as it is\n", there->c_str());
            return 1;
        }
    }
    const Fetched gallery = get(address, "/api/shells", kMaxAnswer);
    if (!answered(gallery, server, err)) return 1;
    const json answer = json::parse(gallery.body, nullptr, false);
    const json* listed = nullptr;
    if (answer.is_object() && answer.contains("shells") && answer["shells"].is_array()) {
        for (const json& shell : answer["shells"]) {
            // Points into answer, which must stay alive and unchanged while listed is used. The
            // loop runs on after a match, so the last of several matching entries counts.
            if (shell.is_object() && sameNames(stringField(shell, "name"), name)) listed = &shell;
        }
    }
    if (listed == nullptr) {
        std::fprintf(err, "dodiruda: the gallery of %.*s has no shell %.*s\n", static_cast<int>(server.size()),
                     server.data(), static_cast<int>(name.size()), name.data());
        return 1;
    }
    // Saved under the gallery's spelling, which the name matched in any case.
    const std::string stored = stringField(*listed, "name");
    const std::string picture = stored + ".pcx";
    const std::string colours = stored + ".pal";
    const Fetched shell = get(address, "/shells/" + stored + ".pcx", kMaxShell);
    if (!answered(shell, server, err)) return 1;
    // Compares text, so the gallery's hash must be spelled as sha256Hex spells it. An entry
    // without a hash is refused too.
    if (sha256Hex(shell.body) != stringField(*listed, "sha256")) {
        std::fprintf(err, "dodiruda: %s did not arrive as the gallery lists it; nothing was saved\n", picture.c_str());
        return 1;
    }
    std::optional<Fetched> scheme;
    if (listed->contains("colours") && (*listed)["colours"].is_boolean() && (*listed)["colours"].get<bool>()) {
        // Fetched before the picture is saved, so a failed download here leaves nothing new in the
        // folder.
        scheme = get(address, "/shells/" + stored + ".pal", kMaxColours);
        if (!answered(*scheme, server, err)) return 1;
    }
    if (!createNewFile(picture, shell.body, err)) return 1;
    std::fprintf(out, "%s added\n", picture.c_str());
    if (scheme) {
        if (!createNewFile(colours, scheme->body, err)) return 1;
        std::fprintf(out, "%s added\n", colours.c_str());
    }
    return 0;
}

std::optional<int> runNetCommand(const cli::Program& program, const cli::Arguments& arguments) {
    const std::vector<std::string_view>& operands = arguments.operands;
    const std::string_view server = operands.empty() ? defaultServer() : operands.front();
    // Each option given adds one, so --send with --shells makes 2 and is turned down before
    // anything goes over the net.
    const int asked = arguments.has("--send") + arguments.has("--shells") + arguments.has("--get-shell");
    if (asked > 1) return cli::usageError(program, "--send, --shells and --get-shell go one at a time");
    if (arguments.has("--send")) return sendResults(server, stdout, stderr);
    if (arguments.has("--shells")) return listShells(server, stdout, stderr);
    if (const std::optional<std::string_view> name = arguments.value("--get-shell")) {
        return getShell(*name, server, stdout, stderr);
    }
    // An operand is only ever a server for one of the three options. Without them it is an error,
    // and the game does not start.
    if (!operands.empty()) {
        return cli::usageError(program, "unexpected argument '" + std::string(operands.front()) + "'");
    }
    return std::nullopt;
}

}  // namespace net
