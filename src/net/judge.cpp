// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/judge.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/kiru.h"
#include "platform/common/png.h"
#include "platform/headless/headless.h"
#include "scores/highscore.h"

namespace net {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr rlim_t kCpuSeconds = 1;
constexpr rlim_t kMemoryBytes = rlim_t{512} << 20;
constexpr std::size_t kAnswerMost = 4 << 20;
constexpr auto kWallLimit = std::chrono::seconds(5);
constexpr int kAnswerFd = 3;

int say(const json& answer) {
    const std::string text = answer.dump() + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(kAnswerFd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return 1;
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

// A private folder for one judgement, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "dodiruda-judge-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) throw std::runtime_error("cannot write " + name);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Runs `self judge ARGS` in the folder under its limits; the answer it
// printed, or nullopt when it died, overran its time or answered too much.
std::optional<std::string> runChild(const std::string& self, const TempFolder& folder,
                                    const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<std::string> words{self, "judge"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string where = folder.path().string();
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull < 0 || chdir(where.c_str()) != 0) _exit(127);
        // The game prints its notices on standard output; the answer goes to a descriptor of its own.
        if (pipeEnds[1] == kAnswerFd) {
            fcntl(kAnswerFd, F_SETFD, 0);
        } else {
            dup2(pipeEnds[1], kAnswerFd);
        }
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        // Judging yields to the server's answers, so reading the list never waits on it.
        setpriority(PRIO_PROCESS, 0, 10);
        const rlimit cpu{kCpuSeconds, kCpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        // The sanitizers reserve far more address space than they use.
        if (!sanitized()) {
            const rlimit memory{kMemoryBytes, kMemoryBytes};
            setrlimit(RLIMIT_AS, &memory);
        }
        const rlimit files{rlim_t{1} << 20, rlim_t{1} << 20};
        setrlimit(RLIMIT_FSIZE, &files);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string answer;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + kWallLimit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        std::array<char, 65536> buffer;
        const ssize_t got = read(pipeEnds[0], buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        answer.append(buffer.data(), static_cast<std::size_t>(got));
        if (answer.size() > kAnswerMost) break;
    }
    close(pipeEnds[0]);
    if (!complete) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return answer;
}

std::string unhex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return out;
}

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

std::string readAll(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game's lines: CR LF or LF ends one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool integerLine(const std::string& line, long low, long high) {
    if (line.empty() || line.size() > 11) return false;
    char* end = nullptr;
    const long value = std::strtol(line.c_str(), &end, 10);
    return *end == '\0' && value >= low && value <= high;
}

// Where the table's tamper check fails the game shows its notice and waits
// for a key; the child takes that wait as the answer.
struct NoticeShown {};

int judgeTable() {
    json answer;
    headless::reset();
    headless::setDriver([](headless::Wait wait) {
        if (wait == headless::Wait::Key) throw NoticeShown{};
        headless::advanceTick();
    });
    bool refused = false;
    highScore* table = nullptr;
    try {
        table = new highScore();
    } catch (const NoticeShown&) {
        refused = true;
    } catch (const headless::ProgramEnded&) {
        refused = true;
    }
    if (refused) {
        return say(json{{"status", "table"}});
    }
    const std::unique_ptr<highScore> kept(table);
    const std::string kiru = readAll("kiru.dat");
    if (fs::exists("kiru.dat")) {
        const std::vector<std::string> lines = linesOf(kiru);
        bool readable = lines.size() == 2 * static_cast<std::size_t>(kiruluokka::kWithEnd);
        for (const std::string& line : lines) readable = readable && integerLine(line, -32768, 32767);
        if (!readable) {
            return say(json{{"status", "kiru"}});
        }
    }
    const bool replays = fs::exists("data01.rpl");
    json entries = json::array();
    for (int i = 0; i < 10; ++i) {
        bool isDefault = false;
        for (int d = 0; d < 10; ++d) {
            char name[9];
            std::snprintf(name, sizeof name, "Vorkki%d ", d);
            isDefault = isDefault || (std::memcmp(kept->nimet[i], name, 8) == 0 && kept->tulokset[i] == 90 - 9 * d &&
                                      kept->vaikeudet[i] == 9 && kept->ruoat[i] == 10 - d);
        }
        if (isDefault) continue;
        entries.push_back({{"place", i + 1},
                           {"name", toHex(std::string_view(kept->nimet[i], 8))},
                           {"score", kept->tulokset[i]},
                           {"level", kept->vaikeudet[i]},
                           {"why", replays ? "its replay was not checked" : "no replay was sent"}});
    }
    return say(json{{"status", "ok"}, {"entries", entries}});
}

// A shell as the catalogue takes it: a 256-colour PCX of 320 x 200, one plane of 8 bits,
// its palette after the marker 12 at the end, exactly 64,000 pixels.
int judgeShellFile() {
    const std::string pcx = readAll("shell.pcx");
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(pcx[at]); };
    auto word = [&](std::size_t at) { return byte(at) | (byte(at + 1) << 8); };
    std::string error;
    std::vector<std::uint8_t> pixels;
    if (pcx.size() < 128 + 769 || byte(0) != 10 || byte(3) != 8 || byte(65) != 1) {
        error = "The shell is not a 256-colour PCX picture.";
    } else if (word(8) - word(4) + 1 != 320 || word(10) - word(6) + 1 != 200 || word(66) != 320) {
        error = "The shell is not 320 x 200 pixels.";
    } else if (byte(pcx.size() - 769) != 12) {
        error = "The shell has no palette.";
    } else {
        for (std::size_t at = 128; at < pcx.size() - 769 && pixels.size() <= 64000;) {
            std::size_t run = 1;
            std::uint8_t value = byte(at++);
            if ((value & 0xC0) == 0xC0) {
                run = value & 0x3F;
                if (at >= pcx.size() - 769) break;
                value = byte(at++);
            }
            pixels.insert(pixels.end(), run, value);
        }
        if (pixels.size() != 64000) error = "The shell's pixels are not 64,000.";
    }
    if (error.empty() && fs::exists("shell.pal")) {
        const std::vector<std::string> lines = linesOf(readAll("shell.pal"));
        bool readable = lines.size() >= 5 && lines.size() <= 16;
        for (const std::string& line : lines) readable = readable && integerLine(line, 0, 255);
        if (!readable) error = "The colours are not five palette indices, one a line.";
    }
    if (!error.empty()) {
        return say(json{{"ok", false}, {"error", error}});
    }
    std::vector<std::uint8_t> rgb(64000 * 3);
    const std::size_t palette = pcx.size() - 768;
    for (std::size_t i = 0; i < 64000; ++i) {
        for (int c = 0; c < 3; ++c) {
            const int six = byte(palette + pixels[i] * 3 + c) >> 2;
            rgb[i * 3 + c] = static_cast<std::uint8_t>((six << 2) | (six >> 4));
        }
    }
    const std::vector<std::uint8_t> png = platform::encodePng(320, 200, rgb.data());
    return say({{"ok", true},
                {"preview", toHex(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))}});
}

}  // namespace

JudgedResults judgeResults(const std::string& self, const std::string& scoreFile,
                           const std::optional<std::string>& bestWorm, const std::optional<std::string>& replays) {
    JudgedResults judged;
    const TempFolder folder;
    folder.write("data01.dat", scoreFile);
    if (bestWorm) folder.write("kiru.dat", *bestWorm);
    if (replays) folder.write("data01.rpl", *replays);
    const std::optional<std::string> answer = runChild(self, folder, {"results"});
    const json parsed = answer ? json::parse(*answer, nullptr, false) : json();
    if (!parsed.is_object()) {
        judged.error = "The files could not be judged within their limits of time and memory.";
        return judged;
    }
    const std::string status = parsed.value("status", "");
    if (status == "table") {
        judged.status = JudgedResults::Status::TableRefused;
        judged.error = "data01.dat fails the game's tamper check.";
        return judged;
    }
    if (status == "kiru") {
        judged.status = JudgedResults::Status::KiruUnreadable;
        judged.error = "kiru.dat cannot be read as the game writes it.";
        return judged;
    }
    judged.status = JudgedResults::Status::Ok;
    for (const json& e : parsed.at("entries")) {
        JudgedEntry entry;
        entry.place = e.at("place").get<int>();
        entry.nameBytes = unhex(e.at("name").get<std::string>());
        entry.score = e.at("score").get<int>();
        entry.level = e.at("level").get<int>();
        entry.why = e.at("why").get<std::string>();
        judged.entries.push_back(std::move(entry));
    }
    return judged;
}

JudgedShell judgeShell(const std::string& self, const std::string& pcx, const std::optional<std::string>& colours) {
    JudgedShell judged;
    const TempFolder folder;
    folder.write("shell.pcx", pcx);
    if (colours) folder.write("shell.pal", *colours);
    const std::optional<std::string> answer = runChild(self, folder, {"shell"});
    const json parsed = answer ? json::parse(*answer, nullptr, false) : json();
    if (!parsed.is_object()) {
        judged.error = "The shell could not be judged within its limits of time and memory.";
        return judged;
    }
    judged.ok = parsed.value("ok", false);
    judged.error = parsed.value("error", "");
    if (judged.ok) judged.previewPng = unhex(parsed.value("preview", ""));
    return judged;
}

int judgeChildMain(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "results") return judgeTable();
    if (args.size() == 1 && args[0] == "shell") return judgeShellFile();
    std::fprintf(stderr, "dodiruda-net judge: the judgement is 'results' or 'shell'\n");
    return 2;
}

}  // namespace net
