// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "netclient/client.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include "files/create.h"
#include "files/files.h"
#include "netclient/server.h"
#include "netclient/terminal.h"
#include "protocol/protocol.h"
#include "scores/sha256.h"

namespace netclient {
namespace {

using nlohmann::json;

using protocol::kMaxAnswerBytes;
constexpr int kConnectSeconds = 10;
constexpr int kTransferSeconds = 30;
// The limit on a whole exchange. The two above bound the making of the connection and a single
// wait while reading or writing, and many short waits could add up to far more.
constexpr std::chrono::seconds kExchangeMost{60};

// When failure is set, status stays 0, and body may hold the part that came before the exchange
// broke off. So failure has to be looked at before the other two, as answered() does.
struct Fetched {
    int status = 0;
    std::string body;
    std::string failure;  // why there is no answer; empty when there is one
};

// The texts are the ends of sentences: answered() prints them after "could not be reached: ", so
// they start small and have no full stop.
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
    // The thread starts here and keeps a reference to the client, so the client must outlive this
    // object. exchange() sees to that by declaring the client first.
    Deadline(httplib::Client& client, std::chrono::seconds most)
        : watch_([this, &client, most] {
              std::unique_lock<std::mutex> lock(mutex_);
              // The wait gives false only when the time has run out with done_ still unset.
              // Because it tests done_ before sleeping, an exchange that ends before the thread
              // gets this far is not missed either.
              if (!over_.wait_for(lock, most, [this] { return done_; })) {
                  // Set before the client is stopped, so that when send() fails because of the
                  // stop, exchange() already finds the reason here.
                  passed_ = true;
                  client.stop();
              }
          }) {}
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Changed under the lock, so that the watcher cannot test done_, miss the change and
            // then sleep through the notification.
            done_ = true;
        }
        over_.notify_one();
        // The thread uses the members and the client, so it has to end before either is destroyed.
        // After the notification this does not wait for the rest of the time.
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
    // Declared last on purpose: members are made in the order of their declaration, and the thread
    // uses the mutex, the condition and both flags as soon as it starts.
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
    // The callers give paths from the server's root, such as "/api/shells"; the prefix puts them
    // below the path that the player's address may carry.
    request.path = server.pathPrefix + request.path;
    request.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
        // Tested before the bytes are added, so body never grows beyond limit, while an answer of
        // exactly limit bytes still passes. Returning false makes send() fail, and tooLarge keeps
        // the true reason for the message.
        if (fetched.body.size() + size > limit) {
            tooLarge = true;
            return false;
        }
        fetched.body.append(data, size);
        return true;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    // Made just before the send, so the minute covers connecting, sending and reading. It is
    // destroyed before the client, which its thread may still want to stop.
    Deadline deadline(client, kExchangeMost);
    if (!client.send(request, response, error)) {
        // The most exact reason goes first: an answer cut off here and a client stopped by the
        // deadline both come out of send() as errors of the library, whose sentences would mislead
        // the player.
        fetched.failure = tooLarge            ? "its answer is larger than any the game expects"
                          : deadline.passed() ? "its answer did not come within a minute"
                                              : sentence(error);
        return fetched;
    }
    // The deadline can pass although send() reports success. The body may then be incomplete, so
    // it is given up rather than handed on.
    if (deadline.passed()) {
        fetched.failure = "its answer did not come within a minute";
        return fetched;
    }
    fetched.status = response.status;
    return fetched;
}

Fetched get(const ServerAddress& server, const std::string& path, std::size_t limit) {
    httplib::Request request;
    request.method = "GET";
    request.path = path;
    return exchange(server, std::move(request), limit);
}

// The server's own sentence for a refusal, or the status where it gave none.
std::string refusal(const Fetched& fetched) {
    // With exceptions turned off, a body that is no JSON, such as a proxy's HTML page, gives a
    // discarded value. That is no object, so the status is reported instead.
    const json answer = json::parse(fetched.body, nullptr, false);
    if (answer.is_object() && answer.contains("error") && answer["error"].is_string()) {
        // The sentence comes from the server and goes to the player's terminal, hence printable().
        return printable(answer["error"].get<std::string>());
    }
    return "it answered with status " + std::to_string(fetched.status);
}

bool answered(const Fetched& fetched, std::string_view server, std::FILE* err) {
    // Asked first, since a request without an answer has status 0 and would otherwise be reported
    // as a refusal.
    if (!fetched.failure.empty()) {
        std::fprintf(err, "dodiruda: %.*s could not be reached: %s\n", static_cast<int>(server.size()), server.data(),
                     fetched.failure.c_str());
        return false;
    }
    // Any status outside 200-299 is a refusal, a redirect such as 301 among them.
    if (fetched.status < 200 || fetched.status > 299) {
        std::fprintf(err, "dodiruda: %.*s refused: %s\n", static_cast<int>(server.size()), server.data(),
                     refusal(fetched).c_str());
        return false;
    }
    return true;
}

std::optional<ServerAddress> parsedAddress(std::string_view url, std::FILE* err) {
    std::optional<ServerAddress> address = splitServerAddress(url);
    if (!address) std::fprintf(err, "dodiruda: '%s' is no http or https address\n", printable(url).c_str());
    return address;
}

// A file of the folder as the game finds it (in any letter case), up to
// limit bytes; nothing when there is no such plain file.
std::optional<std::string> folderFile(std::string_view name, std::size_t limit, bool& tooLarge) {
    const std::optional<std::string> found = findFile(name);
    std::optional<std::string> bytes = found ? readPlainFile(found->c_str(), limit) : std::nullopt;
    // A file of exactly limit bytes still passes. A missing file and one that is too large both
    // give nothing, and tooLarge tells them apart; it is never set back here, so the caller has to
    // start it as false.
    if (!bytes || bytes->size() <= limit) return bytes;
    tooLarge = true;
    return std::nullopt;
}

// One file of a form: its field, the file name it is sent under, its bytes.
struct FormFile {
    std::string field;
    std::string name;
    std::string bytes;
};

// Field and file names go between the quotes as they are, without escaping. The callers pass fixed
// names, or a shell name that brokenNameRule() has let through with its extension added.
std::string multipartBody(const std::vector<FormFile>& files, const std::string& boundary) {
    std::string body;
    for (const FormFile& file : files) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + file.field + "\"; filename=\"" + file.name + "\"\r\n";
        body += "Content-Type: application/octet-stream\r\n\r\n";
        body += file.bytes;
        // This line break belongs to the boundary that follows and not to the file, so the
        // receiver gets the file's bytes unchanged, whether or not they end in a line break
        // themselves.
        body += "\r\n";
    }
    // Two more dashes after the boundary mark the end of the form.
    body += "--" + boundary + "--\r\n";
    return body;
}

// A boundary that no file's bytes contain, so the form cannot be misread.
std::string boundaryFor(const std::vector<FormFile>& files) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
        const std::string boundary = "dodiruda-" + std::to_string(random());
        bool inside = false;
        // One file that contains the boundary is enough to reject it, and the loop then draws
        // another number.
        for (const FormFile& file : files) inside = inside || file.bytes.find(boundary) != std::string::npos;
        if (!inside) return boundary;
    }
}

Fetched postForm(const ServerAddress& server, const std::string& path, const std::vector<FormFile>& files) {
    const std::string boundary = boundaryFor(files);
    httplib::Request request;
    request.method = "POST";
    request.path = path;
    request.body = multipartBody(files, boundary);
    // The header has to name the very boundary that the body was built with, or the server cannot
    // find the parts.
    request.set_header("Content-Type", "multipart/form-data; boundary=" + boundary);
    return exchange(server, std::move(request), kMaxAnswerBytes);
}

// The server's answer where it took the request and its JSON object holds
// key as a value of that kind; nothing, once err has said why, otherwise.
std::optional<json> answerHolding(const Fetched& fetched, std::string_view server, const char* key, json::value_t kind,
                                  std::FILE* err) {
    if (!answered(fetched, server, err)) return std::nullopt;
    json answer = json::parse(fetched.body, nullptr, false);
    // The kinds must be equal exactly, and the JSON library keeps signed and unsigned integers as
    // different kinds; the callers here ask for an array or a string. contains() comes first
    // because looking up a missing key in this changeable object would add it as null.
    if (answer.is_object() && answer.contains(key) && answer[key].type() == kind) return answer;
    std::fprintf(err, "dodiruda: the answer of %.*s could not be read\n", static_cast<int>(server.size()),
                 server.data());
    return std::nullopt;
}

// A field that is missing or of another kind gives an empty string, so that one odd row does not
// end the whole command with an exception. Looking up a missing key in a const object is not
// allowed, hence contains() first.
std::string stringField(const json& row, const char* key) {
    return row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : std::string();
}

long long numberField(const json& row, const char* key) {
    // is_number_integer() holds for signed and unsigned integers alike; a fraction, a text or a
    // missing field gives 0.
    return row.contains(key) && row[key].is_number_integer() ? row[key].get<long long>() : 0;
}

// Writes one row, for example "ABC  1200 (level 3): verified, place 4 on the net list", or "not
// verified: " with the server's reason.
void printResult(const json& row, std::FILE* out) {
    std::string line = printable(stringField(row, "name"));
    line += "  " + std::to_string(numberField(row, "score"));
    line += " (level " + std::to_string(numberField(row, "level")) + "): ";
    // Only a true boolean counts as verified. A row without the field, or with another kind of
    // value in it, is shown as not verified.
    if (row.contains("verified") && row["verified"].is_boolean() && row["verified"].get<bool>()) {
        line += "verified";
        if (row.contains("place") && row["place"].is_number_integer()) {
            line += ", place " + std::to_string(row["place"].get<long long>()) + " on the net list";
        }
    } else {
        const std::string why = printable(stringField(row, "why"));
        line += "not verified" + (why.empty() ? std::string() : ": " + why);
    }
    std::fprintf(out, "  %s\n", line.c_str());
}

// Why a name is no gallery shell's, as the player can mend it; empty when it is one.
std::string brokenNameRule(std::string_view name) {
    if (protocol::fitsGalleryName(name)) return {};
    std::string why;
    const std::size_t dot = name.rfind('.');
    if (name.empty()) {
        why = "it is empty";
    } else if (dot != std::string_view::npos && sameNames(name.substr(dot), ".pcx")) {
        why = "give it without .pcx";
    } else if (name.size() > protocol::kMaxShellNameLength) {
        why = "it has " + std::to_string(name.size()) + " characters, and a gallery shell's name at most " +
              std::to_string(protocol::kMaxShellNameLength);
    } else {
        for (const char c : name) {
            // Each character is tried as a name of its own, so the rule for letters stays in the
            // protocol alone. The first one that fails is named and ends the search.
            if (protocol::fitsGalleryName(std::string_view(&c, 1))) continue;
            why = "it holds '" + printable(std::string_view(&c, 1)) +
                  "', and a gallery shell's name only letters A-Z and a-z, digits, _ and -";
            break;
        }
    }
    return "'" + printable(name) + "' is no shell name: " + why;
}

bool savedNew(const std::string& name, std::string_view bytes, std::FILE* err) {
    // The optional carries the reason for a failure, so an empty one means that the file was
    // written.
    const std::optional<std::string> failure = createNewFile(name, bytes);
    if (failure) std::fprintf(err, "dodiruda: %s was not saved: %s\n", name.c_str(), failure->c_str());
    return !failure;
}

}  // namespace

int sendResults(std::string_view server, std::FILE* out, std::FILE* err) {
    const std::optional<ServerAddress> address = parsedAddress(server, err);
    if (!address) return 1;
    std::vector<FormFile> files;
    // data01.dat has to stay first in this list, because the check after the loop looks for it at
    // the front of files.
    for (const auto& [name, limit] :
         {std::pair{"data01.dat", protocol::kMaxScoreFileBytes}, std::pair{"kiru.dat", protocol::kMaxBestWormBytes},
          std::pair{"data01.rpl", protocol::kMaxReplayFileBytes}}) {
        bool tooLarge = false;
        std::optional<std::string> bytes = folderFile(name, limit, tooLarge);
        if (tooLarge) {
            std::fprintf(err, "dodiruda: %s is larger than any the game writes; nothing was sent\n", name);
            return 1;
        }
        // A file that is not there is left out, so kiru.dat and data01.rpl may be missing. The
        // name serves both as the form's field and as the file name.
        if (bytes) files.push_back({name, name, std::move(*bytes)});
    }
    // Files are added in the order of the list, so data01.dat is at the front exactly when it was
    // found. The others are not sent without it.
    if (files.empty() || files.front().field != "data01.dat") {
        std::fprintf(err, "dodiruda: there is no data01.dat in this folder to send\n");
        return 1;
    }
    const std::optional<json> answer = answerHolding(postForm(*address, "/api/results", files), server, "results",
                                                     json::value_t::array, err);
    if (!answer) return 1;
    std::fprintf(out, "Sent to %.*s:\n", static_cast<int>(server.size()), server.data());
    if ((*answer)["results"].empty()) std::fprintf(out, "  no result of yours is in the table yet\n");
    for (const json& row : (*answer)["results"]) {
        // Entries that are no objects are passed over, and the rest are still printed.
        if (row.is_object()) printResult(row, out);
    }
    return 0;
}

int listShells(std::string_view server, std::FILE* out, std::FILE* err) {
    const std::optional<ServerAddress> address = parsedAddress(server, err);
    if (!address) return 1;
    const std::optional<json> answer = answerHolding(get(*address, "/api/shells", kMaxAnswerBytes), server, "shells",
                                                     json::value_t::array, err);
    if (!answer) return 1;
    int listed = 0;
    for (const json& shell : (*answer)["shells"]) {
        if (!shell.is_object()) continue;
        const std::string name = stringField(shell, "name");
        // A name that breaks the gallery's rule could not be asked for with --get-shell either, so
        // its row is left out. This is also why the name is printed below without printable().
        if (!protocol::fitsGalleryName(name)) continue;
        // The first ten characters of an ISO 8601 time are its date. A missing field gives an
        // empty text, which substr() accepts.
        const std::string sent = printable(stringField(shell, "sent").substr(0, 10));
        const bool colours = shell.contains("colours") && shell["colours"].is_boolean() && shell["colours"].get<bool>();
        std::fprintf(out, "%-8s  %7lld bytes  %s%s\n", name.c_str(), numberField(shell, "bytes"), sent.c_str(),
                     colours ? "  with colours" : "");
        ++listed;
    }
    // Counts the printed rows and not the received ones, so a list whose rows were all passed over
    // is reported as empty too.
    if (listed == 0) {
        std::fprintf(out, "The gallery of %.*s is empty.\n", static_cast<int>(server.size()), server.data());
    }
    return 0;
}

// Gives 2 for a name that can be no shell's and 1 for every other failure. Everything is checked
// and fetched before the first file is written, so a refusal or a broken download leaves the
// folder as it was.
int getShell(std::string_view name, std::string_view server, std::FILE* out, std::FILE* err) {
    if (const std::string broken = brokenNameRule(name); !broken.empty()) {
        std::fprintf(err, "dodiruda: %s\n", broken.c_str());
        return 2;
    }
    const std::optional<ServerAddress> address = parsedAddress(server, err);
    if (!address) return 1;
    // Looked up before anything is asked of the server. Both names must be free even if the shell
    // turns out to have no colours, since a .pal already there would otherwise end up beside a
    // picture it was not made for.
    for (const std::string& file : {std::string(name) + ".pcx", std::string(name) + ".pal"}) {
        if (const std::optional<std::string> there = findFile(file)) {
            std::fprintf(err, "dodiruda: this folder already has %s; it is left as it is\n", printable(*there).c_str());
            return 1;
        }
    }
    const std::optional<json> answer = answerHolding(get(*address, "/api/shells", kMaxAnswerBytes), server, "shells",
                                                     json::value_t::array, err);
    if (!answer) return 1;
    // Points into answer, which therefore has to live, unchanged, until the last use below.
    const json* listed = nullptr;
    for (const json& shell : (*answer)["shells"]) {
        // If several rows match apart from letter case, the last one is taken.
        if (shell.is_object() && sameNames(stringField(shell, "name"), name)) listed = &shell;
    }
    if (listed == nullptr) {
        std::fprintf(err, "dodiruda: the gallery of %.*s has no shell %.*s\n", static_cast<int>(server.size()),
                     server.data(), static_cast<int>(name.size()), name.data());
        return 1;
    }
    // Saved under the gallery's spelling, which the name matched in any case.
    const std::string stored = stringField(*listed, "name");
    // The stored name differs from the checked one at most in letter case, so it can go into file
    // names and the request's path without another check.
    const std::string picture = stored + ".pcx";
    const std::string colours = stored + ".pal";
    const Fetched shell = get(*address, "/shells/" + stored + ".pcx", protocol::kMaxShellBytes);
    if (!answered(shell, server, err)) return 1;
    // A row without a checksum gives an empty string here, which no digest equals, so the picture
    // is refused then too. The checksum is compared with the picture's bytes and not with those of
    // the colours.
    if (sha256Hex(shell.body) != stringField(*listed, "sha256")) {
        std::fprintf(err, "dodiruda: %s did not arrive as the gallery lists it; nothing was saved\n", picture.c_str());
        return 1;
    }
    // Stays empty for a shell without colours. The scheme is fetched before the picture is saved,
    // so that a failure here does not leave a picture without its colours.
    std::optional<Fetched> scheme;
    if (listed->contains("colours") && (*listed)["colours"].is_boolean() && (*listed)["colours"].get<bool>()) {
        scheme = get(*address, "/shells/" + stored + ".pal", protocol::kMaxColoursBytes);
        if (!answered(*scheme, server, err)) return 1;
    }
    if (!savedNew(picture, shell.body, err)) return 1;
    std::fprintf(out, "%s added\n", picture.c_str());
    if (scheme) {
        // By now the picture is in the folder and stays there if this fails; the command then
        // still returns 1.
        if (!savedNew(colours, scheme->body, err)) return 1;
        std::fprintf(out, "%s added\n", colours.c_str());
    }
    return 0;
}

int putShell(std::string_view name, std::string_view server, std::FILE* out, std::FILE* err) {
    if (const std::string broken = brokenNameRule(name); !broken.empty()) {
        std::fprintf(err, "dodiruda: %s\n", broken.c_str());
        return 2;
    }
    const std::optional<ServerAddress> address = parsedAddress(server, err);
    if (!address) return 1;
    std::vector<FormFile> files;
    // The first entry must stay the picture, for the check on the front of files after the loop.
    // The first of each three is the form's field, the second the ending of the file to look for.
    for (const auto& [field, extension, limit] : {std::tuple{"shell", ".pcx", protocol::kMaxShellBytes},
                                                  std::tuple{"colours", ".pal", protocol::kMaxColoursBytes}}) {
        const std::string file = std::string(name) + extension;
        bool tooLarge = false;
        std::optional<std::string> bytes = folderFile(file, limit, tooLarge);
        if (tooLarge) {
            std::fprintf(err, "dodiruda: %s is larger than the gallery takes (%zu KiB); nothing was sent\n",
                         file.c_str(), limit / 1024);
            return 1;
        }
        if (bytes) files.push_back({field, file, std::move(*bytes)});
    }
    // As the picture is tried first, another field at the front means that it was not found.
    // Colours alone are not sent.
    if (files.empty() || files.front().field != "shell") {
        std::fprintf(err, "dodiruda: there is no %.*s.pcx in this folder to send\n", static_cast<int>(name.size()),
                     name.data());
        return 1;
    }
    // Kept in a variable of its own, because the status is needed again below, after the JSON has
    // been read.
    const Fetched fetched = postForm(*address, "/api/shells", files);
    const std::optional<json> answer = answerHolding(fetched, server, "name", json::value_t::string, err);
    if (!answer) return 1;
    const std::string stored = printable((*answer)["name"].get<std::string>());
    // The picture is certain to be there at this point, so a second file can only be the colours.
    const char* with = files.size() > 1 ? " with its colours" : "";
    // answerHolding() has let only a status of 200-299 through. Of these, 201 (Created) means a
    // new entry, and the others are taken to mean that the gallery had the shell before.
    if (fetched.status == 201) {
        std::fprintf(out, "%s.pcx%s added to the gallery of %.*s\n", stored.c_str(), with,
                     static_cast<int>(server.size()), server.data());
    } else {
        std::fprintf(out, "%s.pcx is in the gallery of %.*s already\n", stored.c_str(), static_cast<int>(server.size()),
                     server.data());
    }
    return 0;
}

// Gives the exit status of the command that ran, or nullopt when none of the five options was
// given, so that the caller can go on with its other work.
std::optional<int> runNetCommand(const cli::Program& program, const cli::Arguments& arguments) {
    const std::vector<std::string_view>& operands = arguments.operands;
    const std::optional<std::string_view> operand = operands.empty()
                                                        ? std::nullopt
                                                        : std::optional<std::string_view>(operands.front());
    int asked = 0;
    for (const char* option : {"--send", "--shells", "--get-shell", "--put-shell", "--server"}) {
        // Adds 1 for an option that is there and 0 for one that is not, so two different options
        // give 2 and are refused below.
        asked += arguments.has(option);
    }
    if (asked > 1) {
        return cli::usageError(program, "--send, --shells, --get-shell, --put-shell and --server go one at a time");
    }
    const Environment environment = Environment::ofProcess();
    // Handled before a server is chosen, because here the operand is the address to be set and not
    // the one to talk to.
    if (arguments.has("--server")) return setServer(operand, environment, stdout, stderr);
    if (asked == 0) {
        // An address without a net option has nothing to apply to, so it is reported rather than
        // ignored.
        if (operand) return cli::usageError(program, "unexpected argument '" + std::string(*operand) + "'");
        return std::nullopt;
    }
    const ChosenServer chosen = chooseServer(operand, environment);
    // An address that the player did not type is checked here, where the message can still say
    // which setting it came from. One from the command line is left to parsedAddress() in the
    // command itself.
    if (chosen.source != Source::CommandLine && !splitServerAddress(chosen.url)) {
        std::fprintf(stderr, "dodiruda: '%s' (from %s) is no http or https address\n", printable(chosen.url).c_str(),
                     printable(chosen.from).c_str());
        return 1;
    }
    // A view into chosen, which stays alive until the command has returned.
    const std::string_view server = chosen.url;
    if (arguments.has("--send")) return sendResults(server, stdout, stderr);
    if (arguments.has("--shells")) return listShells(server, stdout, stderr);
    if (const std::optional<std::string_view> name = arguments.value("--get-shell")) {
        return getShell(*name, server, stdout, stderr);
    }
    // Exactly one option was given and the other four have been dealt with above, so this one is
    // left.
    return putShell(*arguments.value("--put-shell"), server, stdout, stderr);
}

}  // namespace netclient
