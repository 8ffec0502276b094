// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The judge's own side: the game's own readers and drawing on the headless
// machine, in a folder of the judge's own. The game's notices go where its
// console would be (nowhere); only the answer reaches the server.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "display/pcx.h"
#include "display/screen.h"
#include "files/files.h"
#include "files/replace.h"
#include "game/state.h"
#include "game/worm.h"
#include "net/judge_child.h"
#include "net/judge_replays.h"
#include "net/judge_shell.h"
#include "net/text.h"
#include "platform/common/png.h"
#include "platform/headless/backend.h"
#include "platform/platform.h"
#include "protocol/protocol.h"
#include "scores/paraskiru.h"
#include "scores/scorefile.h"
#include "shells/kuoriluokka.h"
#include "shells/varit.h"
#include "textfile/linetab.h"
#include "timing/keys.h"

namespace net {
namespace {

using nlohmann::json;

// kiru.dat as tallennakiru writes it: x and y of every segment and of the
// empty one that ends the longest worm, a number a line.
constexpr int kBestWormLines = 2 * kiruluokka::kWithEnd;

// A machine that lets time pass; were the game to wait for a key, it gets
// Enter, as a player would give to close a notice.
void startMachine() {
    headless::reset();
    headless::setDriver([](headless::Wait wait) {
        if (wait == headless::Wait::Key) {
            headless::queueCharacter(platform::key::kEnter);
        } else {
            headless::advanceTick();
        }
    });
    platform::setGraphicsMode();
}

std::string screenPng() {
    const platform::machine::Picture image = headless::screenPicture();
    const std::vector<std::uint8_t> png = platform::encodePng(image.width, image.height, image.rgb.data());
    return std::string(png.begin(), png.end());
}

// The play field with no shell, as the game starts in a folder without one,
// in the default colour scheme; then what draw adds, as the player saw it.
std::string drawnOnField(const std::function<void()>& draw) {
    lataapaletti("");
    lataakuva();
    piirrakuva(0, 0, 0, 0, kScreenWidth, kScreenHeight);
    draw();
    presentFrame();
    return screenPng();
}

// The play field with its one-pixel frame: the rectangle from 78, 54 to
// 239, 143 of the screen, all the list shows of a worm.
constexpr int kFieldPictureLeft = 78;
constexpr int kFieldPictureTop = 54;
constexpr int kFieldPictureWidth = 162;
constexpr int kFieldPictureHeight = 90;

std::string fieldPng() {
    const platform::machine::Picture screen = headless::screenPicture();
    std::vector<std::uint8_t> field;
    field.reserve(std::size_t{kFieldPictureWidth} * kFieldPictureHeight * 3);
    for (int y = kFieldPictureTop; y < kFieldPictureTop + kFieldPictureHeight; ++y) {
        const auto row = screen.rgb.begin() + (std::ptrdiff_t{y} * screen.width + kFieldPictureLeft) * 3;
        field.insert(field.end(), row, row + kFieldPictureWidth * 3);
    }
    const std::vector<std::uint8_t> png = platform::encodePng(kFieldPictureWidth, kFieldPictureHeight, field.data());
    return std::string(png.begin(), png.end());
}

std::string wormAtEnd(const GameState& last) {
    drawnOnField([&last] { piirrakiru(last); });
    return fieldPng();
}

bool writtenNumber(std::string_view line) {
    std::size_t at = line.size() > 1 && line[0] == '-' ? 1 : 0;
    const std::string_view digits = line.substr(at);
    if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && (digits.size() > 1 || at == 1))) return false;
    long long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return at == 1 ? -value >= INT32_MIN : value <= INT32_MAX;
}

bool bestWormAsWritten(const std::string& bytes) {
    std::size_t at = 0;
    for (int line = 0; line < kBestWormLines; ++line) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos || !writtenNumber(std::string_view(bytes).substr(at, end - at))) return false;
        at = end + 2;
    }
    return at == bytes.size();
}

bool sameEntry(const ScoreTable& a, int i, const ScoreTable& b, int j) {
    return std::memcmp(a.nimet[i], b.nimet[j], 8) == 0 && a.tulokset[i] == b.tulokset[j] &&
           a.vaikeudet[i] == b.vaikeudet[j] && a.ruoat[i] == b.ruoat[j];
}

json refusal(const char* status, const std::string& error) {
    return {{"status", status}, {"error", error}, {"entries", json::array()}, {"ignored", json::array()}};
}

std::string bytesOfName(const std::array<char, 8>& name) { return std::string(name.data(), name.size()); }

// The table as read, before any replay is played: what the server keeps,
// unverified, of a judgement stopped by its limits.
void tellEntries(int answer, const ScoreTable& table, const std::vector<int>& players, const MatchedReplays& matched) {
    json entries = json::array();
    for (const int i : players) {
        entries.push_back({{"place", i + 1},
                           {"name", hex(std::string(table.nimet[i], 8))},
                           {"score", table.tulokset[i]},
                           {"level", table.vaikeudet[i]},
                           {"replay", matched.ofEntry[i] >= 0}});
    }
    writeAll(answer, json({{"entries", entries}}).dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

json judgeResultsHere(int answer) {
    ScoreTable defaults;
    defaultTable(defaults);
    // The table as the game reads it, and the reader's verdict: a file the
    // game would not take as it is holds no results.
    const ScoreFileContents read = readScoreFile(readTextFile(kScoreFileName));
    switch (read.verdict) {
        case Verdict::TooLong: return refusal(kTableRefused, "data01.dat has more lines than the game reads.");
        case Verdict::Missing:
        case Verdict::Altered: return refusal(kTableRefused, "data01.dat fails the game's tamper check.");
        case Verdict::Short:
        case Verdict::Ok: break;
    }
    const ScoreTable* table = &read.table;

    const std::optional<std::string> kiru = readPlainFile(kBestWormName, protocol::kMaxBestWormBytes);
    if (kiru && !bestWormAsWritten(*kiru)) {
        return refusal(kBestWormRefused, "kiru.dat is not a worm as the game writes it.");
    }

    MatchedReplays matched;
    matched.ofEntry.fill(-1);
    if (const std::optional<std::string> rpl = readPlainFile(kReplaysName, protocol::kMaxReplayFileBytes)) {
        matched = matchReplays(*rpl, *table);
        if (!matched.error.empty())
            return refusal(kReplaysRefused, "data01.rpl cannot be read: " + matched.error + ".");
    }

    std::vector<int> players;
    std::array<bool, 10> isDefault{};
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) isDefault[i] = isDefault[i] || sameEntry(*table, i, defaults, j);
        if (!isDefault[i]) players.push_back(i);
    }
    tellEntries(answer, *table, players, matched);

    const std::array<std::optional<CheckedReplay>, 10> proofs = proveEntries(matched);
    // Proving played the games on a machine of its own.
    startMachine();

    json entries = json::array();
    for (const int i : players) {
        const CheckedReplay* replay = proofs[i] ? &*proofs[i] : nullptr;
        const bool verified = replay != nullptr && replay->ok;
        // Only a proven game's worm is shown: an unverified result keeps none.
        const std::string worm = verified ? wormAtEnd(replay->last) : std::string();
        entries.push_back({{"place", i + 1},
                           {"name", hex(std::string(table->nimet[i], 8))},
                           {"score", table->tulokset[i]},
                           {"level", table->vaikeudet[i]},
                           {"verified", verified},
                           {"why", verified            ? ""
                                   : replay == nullptr ? protocol::kWhyNoReplay
                                                       : replay->reason},
                           {"sha256", replay != nullptr ? replay->gameSha256 : ""},
                           {"identity", verified ? replay->identity : ""},
                           {"replay", hex(replay != nullptr ? replay->text : "")},
                           {"worm", hex(worm)}});
    }

    json ignored = json::array();
    std::vector<int> entryOf(matched.replays.size(), -1);
    for (int i = 0; i < 10; ++i) {
        if (matched.ofEntry[i] >= 0) entryOf[matched.ofEntry[i]] = i;
    }
    for (std::size_t r = 0; r < matched.replays.size(); ++r) {
        const SentReplay& sent = matched.replays[r];
        std::string why;
        if (entryOf[r] < 0) {
            why = sent.malformed.empty() ? protocol::kWhyNoEntry : "malformed: " + sent.malformed;
        } else if (isDefault[entryOf[r]]) {
            why = protocol::kWhyDefaultEntry;
        } else {
            continue;
        }
        ignored.push_back({{"replay", sent.index}, {"name", hex(bytesOfName(sent.replay.name))}, {"why", why}});
    }
    return {{"status", kJudgedOk}, {"error", ""}, {"entries", entries}, {"ignored", ignored}};
}

// The scheme as the game reads it: the five colours on lines 1-5, each taken
// by textToInt, which would make 0 of a line that holds no number at all.
// What the colour file holds as the game's line reader reads it.
enum class Colours { Five, NotFive, TooLong };

Colours coloursAsRead() {
    LineReader scheme(readTextFile(kColoursName));
    if (scheme.tooLong()) return Colours::TooLong;
    for (int line = 1; line <= 5; ++line) {
        if (!scheme.readLine(line)) return Colours::NotFive;
        const char* at = lineTab.lineBuf;
        while (std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (*at == '+' || *at == '-') ++at;
        if (!std::isdigit(static_cast<unsigned char>(*at))) return Colours::NotFive;
    }
    return Colours::Five;
}

json shellRefusal(const std::string& error) { return {{"ok", false}, {"error", error}, {"preview", ""}}; }

// The shell as it stands behind a game: the picture through its own palette,
// with the play field's frame in its colour scheme's worm colour.
json judgeShellHere() {
    const std::optional<std::string> pcx = readPlainFile(kShellName, protocol::kMaxShellBytes);
    if (!pcx) return shellRefusal("No shell was sent.");
    if (const std::optional<std::string> fault = shellFault(*pcx)) return shellRefusal(*fault);
    switch (isPlainFile(kColoursName) ? coloursAsRead() : Colours::Five) {
        case Colours::TooLong: return shellRefusal("The colour file cannot be read as the game reads it.");
        case Colours::NotFive: return shellRefusal("The colour file does not hold five numbers, one a line.");
        case Colours::Five: break;
    }
    lataapaletti(kShellName);
    loadpcx(kShellName, kuva);
    loadpal(kShellName, palette);
    setpal(palette);
    pelialueenViivat();
    piirrakuva(0, 0, 0, 0, kScreenWidth, kScreenHeight);
    presentFrame();
    return {{"ok", true}, {"error", ""}, {"preview", hex(screenPng())}};
}

}  // namespace

namespace {

// Judges the files of the current folder, answering on answer.
bool judgeHere(const std::string& mode, int answer) {
    startMachine();
    const json verdict = mode == kResultsMode ? judgeResultsHere(answer) : judgeShellHere();
    return writeAll(answer, verdict.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

}  // namespace

namespace {

// The sent files as the server frames them; nothing when the input is not so.
std::optional<std::vector<std::pair<std::string, std::string>>> sentFiles(const std::string& input) {
    std::vector<std::pair<std::string, std::string>> files;
    std::size_t at = 0;
    while (at < input.size()) {
        const std::size_t nameEnd = input.find('\n', at);
        if (nameEnd == std::string::npos) return std::nullopt;
        const std::size_t lengthEnd = input.find('\n', nameEnd + 1);
        if (lengthEnd == std::string::npos || lengthEnd - nameEnd > 8) return std::nullopt;
        std::string name = input.substr(at, nameEnd - at);
        std::size_t length = 0;
        for (std::size_t i = nameEnd + 1; i < lengthEnd; ++i) {
            if (input[i] < '0' || input[i] > '9') return std::nullopt;
            length = length * 10 + static_cast<std::size_t>(input[i] - '0');
        }
        if (lengthEnd == nameEnd + 1 || length > input.size() - lengthEnd - 1) return std::nullopt;
        const bool known = name == kScoreFileName || name == kBestWormName || name == kReplaysName ||
                           name == kShellName || name == kColoursName;
        if (!known) return std::nullopt;
        files.emplace_back(std::move(name), input.substr(lengthEnd + 1, length));
        at = lengthEnd + 1 + length;
    }
    return files;
}

std::optional<std::string> readInput() {
    std::string input;
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return input;
        if (input.size() + static_cast<std::size_t>(got) > kMaxInputBytes) return std::nullopt;
        input.append(block, static_cast<std::size_t>(got));
    }
}

// The judge's folder, readable by its owner only. Its name carries the
// judge's process id, so that the server removes it once this process has
// ended, however it ended.
class OwnFolder {
public:
    OwnFolder() {
        std::string pattern = judgeFolderBase() + "/" + judgeFolderPrefix(::getpid()) + "XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~OwnFolder() {
        if (path_.empty()) return;
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    const std::string& path() const { return path_; }
    // Only the fixed names of judge_child.h are ever written: nothing the
    // sender chose becomes a path.
    bool put(const std::string& name, const std::string& bytes) const {
        const std::string file = path_ + "/" + name;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        const bool written = writeAll(fd, bytes);
        return ::close(fd) == 0 && written;
    }

private:
    std::string path_;
};

}  // namespace

int judgeMain(const std::string& mode) {
    if (mode != kResultsMode && mode != kShellMode) return kExitBadInput;
    // The answer keeps standard output; the game's console notices go nowhere.
    const int answer = ::dup(STDOUT_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (answer < 0 || nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0) return 1;
    ::close(nowhere);

    const std::optional<std::string> input = readInput();
    const auto files = input ? sentFiles(*input) : std::nullopt;
    if (!files) return kExitBadInput;
    bool judged = false;
    {
        const OwnFolder folder;
        if (folder.path().empty()) return 1;
        for (const auto& [name, bytes] : *files) {
            if (!folder.put(name, bytes)) return 1;
        }
        if (::chdir(folder.path().c_str()) != 0) return 1;
        judged = judgeHere(mode, answer);
        if (::chdir("/") != 0) return 1;
    }
    ::close(answer);
    return judged ? 0 : 1;
}

}  // namespace net
