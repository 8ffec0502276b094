// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The parent's side of the judge: the sent bytes go into a private folder
// under fixed names, the child is started there under its limits, and only
// an answer that parses in full counts; anything else is a failure.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "files/replace.h"
#include "net/judge.h"
#include "net/judge_files.h"

extern char** environ;

namespace net {
namespace {

using nlohmann::json;

#ifndef DODIRUDA_JUDGE_MEMORY_MIB
#define DODIRUDA_JUDGE_MEMORY_MIB 256
#endif
[[maybe_unused]] constexpr rlim_t kMemoryBytes = static_cast<rlim_t>(DODIRUDA_JUDGE_MEMORY_MIB) << 20;
// Processor time: past the soft limit the child gets SIGXCPU, past the hard
// one SIGKILL.
constexpr rlim_t kCpuSeconds = 1;
// A child that sleeps or is starved of the processor is stopped by the clock
// on the wall; this is far above what a judgement takes on a loaded machine.
constexpr auto kWallTime = std::chrono::seconds(10);
// What the child may write into its folder: the game writes a default colour
// scheme there, a few bytes.
constexpr rlim_t kMaxFileBytes = 1 << 20;
// Ten worms and ten replays, hex coded, fit many times over.
constexpr std::size_t kMaxAnswer = 4u << 20;

// A folder of its own for each judgement, readable by its owner only, removed
// with everything in it whichever way the judgement ends.
class PrivateFolder {
public:
    PrivateFolder() {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) base = "/tmp";
        std::string pattern = (base / "dodiruda-judge-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~PrivateFolder() {
        if (path_.empty()) return;
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    // Only the fixed names of judge_files.h are ever written: nothing the
    // sender chose becomes a path.
    bool put(const char* name, const std::string& bytes) const {
        const std::string file = path_ + "/" + name;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        const bool written = writeAll(fd, bytes);
        return ::close(fd) == 0 && written;
    }

private:
    std::string path_;
};

// The environment of the child. A sanitized build cannot run under an
// address-space limit (the sanitizer reserves terabytes for its shadow), so
// there the sanitizer's own resident-memory limit stands in for it.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> environment;
#ifdef DODIRUDA_JUDGE_SANITIZED
    // The limit comes last, so that it overrides one the server was given.
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) {
            asan += *e + 13;
            asan += ":";
        } else {
            environment.emplace_back(*e);
        }
    }
    environment.push_back(asan + "hard_rss_limit_mb=" + std::to_string(DODIRUDA_JUDGE_MEMORY_MIB));
#else
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
#endif
    return environment;
}

// A descriptor as one of the standard ones in the child, kept open through
// exec; a server started with that one closed may have been given it.
bool moveTo(int fd, int standard) {
    if (fd == standard) return ::fcntl(fd, F_SETFD, 0) == 0;
    return ::dup2(fd, standard) == standard;
}

struct ChildOutcome {
    bool answered = false;  // ended with status 0, its output within bounds
    std::string output;
};

// Between fork and exec only async-signal-safe calls: everything the child
// needs is prepared before the fork.
ChildOutcome runChild(const std::string& self, const std::string& folder, const char* mode) {
    ChildOutcome outcome;
    // The child changes into the folder before it starts the program.
    std::error_code error;
    const std::string program = std::filesystem::absolute(self, error).string();
    if (error) return outcome;
    const std::string judgeWord = "judge";
    const std::string modeWord = mode;
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(judgeWord.c_str()),
                               const_cast<char*>(modeWord.c_str()), nullptr};
    std::vector<std::string> environment = childEnvironment();
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return outcome;
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return outcome;
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        // A child outlives no server that stops meanwhile.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit cpu{kCpuSeconds, kCpuSeconds + 1};
        ::setrlimit(RLIMIT_CPU, &cpu);
        // No core dump of a child that hostile bytes brought down, and no file
        // of its own beyond a colour scheme's size.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        const rlimit files{kMaxFileBytes, kMaxFileBytes};
        ::setrlimit(RLIMIT_FSIZE, &files);
#ifndef DODIRUDA_JUDGE_SANITIZED
        const rlimit memory{kMemoryBytes, kMemoryBytes};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        if (::chdir(folder.c_str()) != 0 || !moveTo(pipeEnds[1], STDOUT_FILENO) || !moveTo(devNull, STDIN_FILENO)) {
            ::_exit(127);
        }
        // Nothing of the server's (its sockets, its database) reaches the child.
        ::close_range(3, ~0u, 0);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(devNull);
    ::close(pipeEnds[1]);
    if (pid < 0) {
        ::close(pipeEnds[0]);
        return outcome;
    }
    // Set from both sides, so that the group exists whichever runs first.
    ::setpgid(pid, pid);

    // Readable once the child has ended, so that a child which closes its
    // output and lives on is still stopped at the deadline. Without it, the
    // end of the output is taken as the end of the child.
    const int ending = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool reading = true;
    bool ended = ending < 0;
    bool stopped = false;
    const auto deadline = std::chrono::steady_clock::now() + kWallTime;
    char block[1 << 16];
    while ((reading || !ended) && !stopped) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            stopped = true;
            break;
        }
        pollfd wanted[2] = {{reading ? pipeEnds[0] : -1, POLLIN, 0}, {ended ? -1 : ending, POLLIN, 0}};
        const int ready = ::poll(wanted, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) stopped = true;
        if (ready <= 0) continue;
        if (wanted[1].revents != 0) ended = true;
        if (wanted[0].revents == 0) continue;
        const ssize_t got = ::read(pipeEnds[0], block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            reading = false;
        } else if (outcome.output.size() + static_cast<std::size_t>(got) > kMaxAnswer) {
            stopped = true;
        } else {
            outcome.output.append(block, static_cast<std::size_t>(got));
        }
    }
    ::close(pipeEnds[0]);
    if (ending >= 0) ::close(ending);
    // The child is not yet reaped, so its group still names it.
    if (stopped) ::kill(-pid, SIGKILL);
    int status = 0;
    pid_t reaped = -1;
    do {
        reaped = ::waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    outcome.answered = !stopped && reaped == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

std::optional<std::string> fromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

std::string bytesField(const json& object, const char* key) {
    std::optional<std::string> bytes = fromHex(object.at(key).get<std::string>());
    if (!bytes) throw std::invalid_argument("not hex");
    return *bytes;
}

JudgedResults failedResults(std::string error) {
    JudgedResults results;
    results.status = JudgedResults::Status::Failed;
    results.error = std::move(error);
    return results;
}

// An answer that does not parse, or lacks a field, is none.
JudgedResults parseResults(const std::string& output) {
    try {
        const json answer = json::parse(output);
        JudgedResults results;
        const std::string status = answer.at("status").get<std::string>();
        if (status == "ok") {
            results.status = JudgedResults::Status::Ok;
        } else if (status == "table") {
            results.status = JudgedResults::Status::TableRefused;
        } else if (status == "kiru") {
            results.status = JudgedResults::Status::KiruUnreadable;
        } else if (status == "replays") {
            results.status = JudgedResults::Status::ReplaysUnreadable;
        } else if (status != "failed") {
            return failedResults("The judge gave no answer.");
        }
        results.error = answer.at("error").get<std::string>();
        for (const json& e : answer.at("entries")) {
            JudgedEntry entry;
            entry.place = e.at("place").get<int>();
            entry.nameBytes = bytesField(e, "name");
            entry.score = e.at("score").get<int>();
            entry.level = e.at("level").get<int>();
            entry.verified = e.at("verified").get<bool>();
            entry.why = e.at("why").get<std::string>();
            entry.gameSha256 = e.at("sha256").get<std::string>();
            entry.replay = bytesField(e, "replay");
            entry.wormPng = bytesField(e, "worm");
            results.entries.push_back(std::move(entry));
        }
        if (results.status != JudgedResults::Status::Ok && results.error.empty()) {
            return failedResults("The judge gave no answer.");
        }
        return results;
    } catch (const std::exception&) {
        return failedResults("The judge gave no answer.");
    }
}

JudgedShell refusedShell(std::string error) {
    JudgedShell shell;
    shell.error = std::move(error);
    return shell;
}

JudgedShell parseShell(const std::string& output) {
    try {
        const json answer = json::parse(output);
        JudgedShell shell;
        shell.ok = answer.at("ok").get<bool>();
        shell.error = answer.at("error").get<std::string>();
        shell.previewPng = bytesField(answer, "preview");
        if (shell.ok == shell.previewPng.empty() || shell.ok != shell.error.empty()) {
            return refusedShell("The shell could not be judged.");
        }
        return shell;
    } catch (const std::exception&) {
        return refusedShell("The shell could not be judged.");
    }
}

}  // namespace

JudgedResults judgeResults(const std::string& self, const std::string& scoreFile,
                           const std::optional<std::string>& bestWorm, const std::optional<std::string>& replays) {
    PrivateFolder folder;
    if (!folder.made()) return failedResults("No room to judge the results.");
    if (!folder.put(kScoreFileName, scoreFile) || (bestWorm && !folder.put(kBestWormName, *bestWorm)) ||
        (replays && !folder.put(kReplaysName, *replays))) {
        return failedResults("No room to judge the results.");
    }
    const ChildOutcome outcome = runChild(self, folder.path(), kResultsMode);
    if (!outcome.answered) return failedResults("The results could not be judged in time and memory.");
    return parseResults(outcome.output);
}

JudgedShell judgeShell(const std::string& self, const std::string& pcx, const std::optional<std::string>& colours) {
    PrivateFolder folder;
    if (!folder.made() || !folder.put(kShellName, pcx) || (colours && !folder.put(kColoursName, *colours))) {
        return refusedShell("No room to judge the shell.");
    }
    const ChildOutcome outcome = runChild(self, folder.path(), kShellMode);
    if (!outcome.answered) return refusedShell("The shell could not be judged in time and memory.");
    return parseShell(outcome.output);
}

}  // namespace net
