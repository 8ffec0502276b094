// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The server's side of the judge: the sent bytes go to a judge started with
// posix_spawn on its standard input, and only an answer that parses in full
// counts. How a judge ended decides whose fault a missing answer is: its own
// limits make the sender's results unverified, anything else is the server's.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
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
#include <thread>

#include "files/replace.h"
#include "net/judge.h"
#include "net/judge_child.h"
#include "protocol/protocol.h"

extern char** environ;

namespace net {
namespace {

using nlohmann::json;

// A judge that sleeps or is starved of the processor is stopped by the clock
// on the wall; this is far above what a judgement takes on a loaded machine.
constexpr auto kWallTime = std::chrono::seconds(10);
// Ten worms and ten replays, hex coded, fit many times over.
constexpr std::size_t kMaxAnswer = 4u << 20;

// Removes the folders of the user's judges named for a process that ended.
// only: one process id, or every one that no longer runs.
void removeFoldersOfEnded(std::optional<pid_t> only) {
    const std::string base = judgeFolderBase();
    DIR* folder = ::opendir(base.c_str());
    if (folder == nullptr) return;
    const std::string start = kFolderStart;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.compare(0, start.size(), start) != 0) continue;
        const std::size_t dash = name.find('-', start.size());
        if (dash == std::string::npos || dash == start.size() || name.size() != dash + 7) continue;
        pid_t pid = 0;
        bool digits = dash - start.size() <= 9;
        for (std::size_t i = start.size(); i < dash && digits; ++i) {
            digits = name[i] >= '0' && name[i] <= '9';
            pid = pid * 10 + (name[i] - '0');
        }
        if (!digits || (only && pid != *only)) continue;
        if (!only && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
        struct stat status;
        const std::string path = base + "/" + name;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) continue;
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    ::closedir(folder);
}

// How a judge ended.
struct JudgeOutcome {
    enum class End {
        Answered,    // status 0, its output within bounds
        OverLimits,  // stopped by its processor time or memory limit
        Fault,       // it could not start, crashed, was killed or timed out
    };
    End end = End::Fault;
    std::string cause;  // for Fault, for the log
    std::string output;
};

JudgeOutcome fault(std::string cause) {
    JudgeOutcome outcome;
    outcome.cause = std::move(cause);
    return outcome;
}

std::string errorText(int error) { return std::strerror(error); }

// The sent files on a memory file, as the judge reads them.
int inputFor(const std::vector<std::pair<const char*, const std::string*>>& files) {
    const int fd = ::memfd_create("dodiruda-judge-input", MFD_CLOEXEC);
    if (fd < 0) return -1;
    std::string framed;
    for (const auto& [name, bytes] : files) {
        framed += std::string(name) + "\n" + std::to_string(bytes->size()) + "\n";
        framed += *bytes;
    }
    if (!writeAll(fd, framed) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

JudgeOutcome runJudge(const std::string& program, const char* mode,
                      const std::vector<std::pair<const char*, const std::string*>>& files) {
    const int input = inputFor(files);
    if (input < 0) return fault("no memory for the judge's input: " + errorText(errno));
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(input);
        return fault("no pipe for the judge: " + errorText(error));
    }

    SpawnSetup setup;
    ::posix_spawn_file_actions_adddup2(&setup.actions, input, STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[1], STDOUT_FILENO);
    // Nothing of the server's (its sockets, its database) reaches the judge.
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    // A group of its own, stopped whole at the deadline; the signals as a
    // program starts with them, whatever the server's threads block or ignore.
    sigset_t none, defaults;
    ::sigemptyset(&none);
    ::sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGXCPU, SIGXFSZ, SIGTERM, SIGINT, SIGHUP}) ::sigaddset(&defaults, signal);
    ::posix_spawnattr_setpgroup(&setup.attributes, 0);
    ::posix_spawnattr_setsigmask(&setup.attributes, &none);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    ::posix_spawnattr_setflags(&setup.attributes,
                               POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string modeWord = mode;
    std::string programWord = program;
    char* argv[] = {programWord.data(), modeWord.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv, environ);
    ::close(input);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return fault("the judge " + program + " did not start: " + errorText(spawned));
    }

    // Readable once the judge has ended, so that one which closes its output
    // and lives on is still stopped at the deadline.
    const int ending = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    JudgeOutcome outcome;
    bool reading = true;
    bool ended = ending < 0;
    bool late = false;
    bool flooded = false;
    const auto deadline = std::chrono::steady_clock::now() + kWallTime;
    char block[1 << 16];
    while ((reading || !ended) && !late && !flooded) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            break;
        }
        pollfd wanted[2] = {{reading ? pipeEnds[0] : -1, POLLIN, 0}, {ended ? -1 : ending, POLLIN, 0}};
        const int ready = ::poll(wanted, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) late = true;
        if (ready <= 0) continue;
        if (wanted[1].revents != 0) ended = true;
        if (wanted[0].revents == 0) continue;
        const ssize_t got = ::read(pipeEnds[0], block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            reading = false;
        } else if (outcome.output.size() + static_cast<std::size_t>(got) > kMaxAnswer) {
            flooded = true;
        } else {
            outcome.output.append(block, static_cast<std::size_t>(got));
        }
    }
    ::close(pipeEnds[0]);
    // The judge is not yet reaped, so its group still names it.
    if (late || flooded) ::kill(-pid, SIGKILL);
    // Its folder goes before it is reaped, while no other process can take its id.
    siginfo_t info;
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    // A judge that returned removed its own folder.
    if (info.si_code != CLD_EXITED || info.si_status == kExitOutOfMemory) removeFoldersOfEnded(pid);
    if (ending >= 0) ::close(ending);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;

    if (late) return fault("the judge gave no answer within " + std::to_string(kWallTime.count()) + " s");
    if (flooded) return fault("the judge answered more than " + std::to_string(kMaxAnswer) + " bytes");
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        if (code == 0) {
            outcome.end = JudgeOutcome::End::Answered;
        } else if (code == kExitOutOfMemory) {
            outcome.end = JudgeOutcome::End::OverLimits;
        } else {
            return fault("the judge ended with status " + std::to_string(code));
        }
        return outcome;
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // Past the soft limit of processor time SIGXCPU, past the hard one SIGKILL.
        if (signal == SIGXCPU || (signal == SIGKILL && cpu >= kCpuSeconds)) {
            outcome.end = JudgeOutcome::End::OverLimits;
            return outcome;
        }
        return fault(std::string("the judge was killed by signal ") + std::to_string(signal) + " (" +
                     sigabbrev_np(signal) + ")");
    }
    return fault("the judge ended with wait status " + std::to_string(status));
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

JudgedResults unavailable(std::string cause) {
    JudgedResults results;
    results.status = JudgedResults::Status::Unavailable;
    results.error = std::move(cause);
    return results;
}

// The lines of the output, each ended by a line end; what follows the last
// line end is no line.
std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(output.substr(at, end - at));
    }
    return lines;
}

JudgedEntry entryOf(const json& e) {
    JudgedEntry entry;
    entry.place = e.at("place").get<int>();
    entry.nameBytes = bytesField(e, "name");
    entry.score = e.at("score").get<int>();
    entry.level = e.at("level").get<int>();
    return entry;
}

// An answer that does not parse, or lacks a field, is none.
JudgedResults parseResults(const std::string& verdict) {
    const json answer = json::parse(verdict);
    JudgedResults results;
    const std::string status = answer.at("status").get<std::string>();
    if (status == kJudgedOk) {
        results.status = JudgedResults::Status::Ok;
    } else if (status == kTableRefused) {
        results.status = JudgedResults::Status::TableRefused;
    } else if (status == kBestWormRefused) {
        results.status = JudgedResults::Status::KiruUnreadable;
    } else if (status == kReplaysRefused) {
        results.status = JudgedResults::Status::ReplaysUnreadable;
    } else {
        return unavailable("the judge answered an unknown status");
    }
    results.error = answer.at("error").get<std::string>();
    for (const json& e : answer.at("entries")) {
        JudgedEntry entry = entryOf(e);
        entry.verified = e.at("verified").get<bool>();
        entry.why = e.at("why").get<std::string>();
        entry.gameSha256 = e.at("sha256").get<std::string>();
        entry.identity = e.at("identity").get<std::string>();
        entry.replay = bytesField(e, "replay");
        entry.wormPng = bytesField(e, "worm");
        results.entries.push_back(std::move(entry));
    }
    for (const json& i : answer.at("ignored")) {
        results.ignored.push_back({i.at("replay").get<int>(), bytesField(i, "name"), i.at("why").get<std::string>()});
    }
    if (results.status != JudgedResults::Status::Ok && results.error.empty()) {
        return unavailable("the judge refused the files without saying why");
    }
    return results;
}

// The table's entries, told before any replay was played, with none proven.
JudgedResults unproven(const std::string& told) {
    JudgedResults results;
    results.status = JudgedResults::Status::Ok;
    const json entries = json::parse(told);
    for (const json& e : entries.at("entries")) {
        JudgedEntry entry = entryOf(e);
        entry.why = e.at("replay").get<bool>() ? protocol::kWhyTooCostly : protocol::kWhyNoReplay;
        results.entries.push_back(std::move(entry));
    }
    return results;
}

JudgedShell shellAnswer(JudgedShell::Status status, std::string error) {
    JudgedShell shell;
    shell.status = status;
    shell.error = std::move(error);
    return shell;
}

JudgedShell parseShell(const std::string& output) {
    const json answer = json::parse(output);
    JudgedShell shell;
    shell.status = answer.at("ok").get<bool>() ? JudgedShell::Status::Ok : JudgedShell::Status::Refused;
    shell.error = answer.at("error").get<std::string>();
    shell.previewPng = bytesField(answer, "preview");
    const bool ok = shell.status == JudgedShell::Status::Ok;
    if (ok == shell.previewPng.empty() || ok != shell.error.empty()) {
        return shellAnswer(JudgedShell::Status::Unavailable, "the judge's answer on a shell does not hold together");
    }
    return shell;
}

}  // namespace

std::string judgeFolderBase() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
}

std::string judgeFolderPrefix(pid_t pid) { return kFolderStart + std::to_string(pid) + "-"; }

// A place among the judgements running, or among those waiting for one; none
// when both are full.
class Judge::Turn {
public:
    explicit Turn(Judge& judge) : judge_(judge) {
        std::unique_lock lock(judge_.mutex_);
        if (judge_.busy_ < judge_.running_) {
            ++judge_.busy_;
            held_ = true;
            return;
        }
        if (judge_.queued_ >= judge_.waiting_) return;
        ++judge_.queued_;
        judge_.freed_.wait(lock, [this] { return judge_.busy_ < judge_.running_; });
        --judge_.queued_;
        ++judge_.busy_;
        held_ = true;
    }
    ~Turn() {
        if (!held_) return;
        {
            const std::lock_guard lock(judge_.mutex_);
            --judge_.busy_;
        }
        judge_.freed_.notify_one();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    bool held() const { return held_; }

private:
    Judge& judge_;
    bool held_ = false;
};

Judge::Judge(std::string program, int running, int waiting)
    : program_(std::move(program)), running_(std::max(running, 1)), waiting_(std::max(waiting, 0)) {
    removeFoldersOfEnded(std::nullopt);
}

int Judge::processors() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

JudgedResults Judge::results(const SentResults& sent) {
    const Turn turn(*this);
    if (!turn.held()) return unavailable("every judge is busy and the queue is full");
    std::vector<std::pair<const char*, const std::string*>> files = {{kScoreFileName, &sent.scoreFile}};
    if (sent.bestWorm) files.emplace_back(kBestWormName, &*sent.bestWorm);
    if (sent.replays) files.emplace_back(kReplaysName, &*sent.replays);
    const JudgeOutcome outcome = runJudge(program_, kResultsMode, files);
    if (outcome.end == JudgeOutcome::End::Fault) return unavailable(outcome.cause);
    const std::vector<std::string> lines = linesOf(outcome.output);
    try {
        if (outcome.end == JudgeOutcome::End::OverLimits) {
            if (lines.empty()) {
                JudgedResults results;
                results.status = JudgedResults::Status::TableRefused;
                results.error = "The files could not be read within the judge's time and memory.";
                return results;
            }
            return unproven(lines.front());
        }
        if (lines.empty()) return unavailable("the judge gave no verdict");
        return parseResults(lines.back());
    } catch (const std::exception& e) {
        return unavailable(std::string("the judge's answer does not read: ") + e.what());
    }
}

JudgedShell Judge::shell(const SentShell& sent) {
    const Turn turn(*this);
    if (!turn.held()) return shellAnswer(JudgedShell::Status::Unavailable, "every judge is busy and the queue is full");
    std::vector<std::pair<const char*, const std::string*>> files = {{kShellName, &sent.pcx}};
    if (sent.colours) files.emplace_back(kColoursName, &*sent.colours);
    const JudgeOutcome outcome = runJudge(program_, kShellMode, files);
    if (outcome.end == JudgeOutcome::End::Fault) return shellAnswer(JudgedShell::Status::Unavailable, outcome.cause);
    if (outcome.end == JudgeOutcome::End::OverLimits) {
        return shellAnswer(JudgedShell::Status::Refused,
                           "The shell could not be judged within the judge's time and memory.");
    }
    const std::vector<std::string> lines = linesOf(outcome.output);
    try {
        if (lines.size() != 1) return shellAnswer(JudgedShell::Status::Unavailable, "the judge gave no verdict");
        return parseShell(lines.front());
    } catch (const std::exception& e) {
        return shellAnswer(JudgedShell::Status::Unavailable,
                           std::string("the judge's answer does not read: ") + e.what());
    }
}

std::string judgeProgramFor(const std::string& server) {
    const std::filesystem::path folder = std::filesystem::path(server).parent_path();
    const std::filesystem::path beside = folder / "dodiruda-judge";
    if (::access(beside.c_str(), X_OK) == 0) return beside.string();
    return (folder / DODIRUDA_JUDGE_FROM_BIN / "dodiruda-judge").lexically_normal().string();
}

}  // namespace net
