// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The child's side of the judge: the game's own readers and drawing on the
// headless machine, in the folder the parent prepared. The game's notices go
// where its console would be (nowhere); only the answer reaches the parent.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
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
#include "net/judge.h"
#include "net/judge_files.h"
#include "net/judge_replays.h"
#include "net/judge_shell.h"
#include "net/server.h"
#include "net/text.h"
#include "platform/common/png.h"
#include "platform/headless/backend.h"
#include "platform/platform.h"
#include "scores/highscore.h"
#include "scores/paraskiru.h"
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

// Each time the game waits for a key it gets Enter, as a player would give
// to close a notice; that it asked is noted.
struct Keys {
    bool asked = false;
};

void startMachine(Keys& keys) {
    headless::reset();
    headless::setDriver([&keys](headless::Wait wait) {
        if (wait == headless::Wait::Key) {
            keys.asked = true;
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

std::string wormAtEnd(const GameState& last) {
    return drawnOnField([&last] { piirrakiru(last); });
}

std::string bestWorm() {
    return drawnOnField([] { naytaparaskiru(); });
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

std::string whyNot(const CheckedReplay& replay) {
    return replay.reason.empty() ? "its replay does not replay" : replay.reason;
}

json refusal(const char* status, const char* error) {
    return {{"status", status}, {"error", error}, {"entries", json::array()}};
}

json judgeResultsHere(Keys& keys) {
    ScoreTable defaults;
    defaultTable(defaults);
    std::optional<highScore> table;
    keys.asked = false;
    try {
        table.emplace();
    } catch (const headless::ProgramEnded&) {
        return refusal("table", "data01.dat has more lines than the game reads.");
    }
    // The reader asks for a key only to close its notice that the file was
    // changed by hand; it then holds the default table.
    if (keys.asked) return refusal("table", "data01.dat fails the game's tamper check.");

    const std::optional<std::string> kiru = readPlainFile(kBestWormName, kTableMost);
    if (kiru && !bestWormAsWritten(*kiru)) return refusal("kiru", "kiru.dat is not a worm as the game writes it.");

    CheckedReplays replays;
    replays.ofEntry.fill(-1);
    if (const std::optional<std::string> rpl = readPlainFile(kReplaysName, kReplaysMost)) {
        std::optional<CheckedReplays> checked;
        try {
            checked = checkReplays(*rpl, *table);
        } catch (const headless::ProgramEnded&) {
        }
        if (!checked) return refusal("replays", "data01.rpl cannot be read as the game writes it.");
        replays = std::move(*checked);
        // Proving played the games on a machine of their own.
        startMachine(keys);
    }

    json entries = json::array();
    for (int i = 0; i < 10; ++i) {
        bool fromDefaults = false;
        for (int j = 0; j < 10; ++j) fromDefaults = fromDefaults || sameEntry(*table, i, defaults, j);
        if (fromDefaults) continue;
        const std::string name(table->nimet[i], 8);
        const CheckedReplay* replay = replays.ofEntry[i] >= 0 ? &replays.replays[replays.ofEntry[i]] : nullptr;
        const bool verified = replay != nullptr && replay->ok;
        std::string worm;
        if (verified) {
            worm = wormAtEnd(replay->last);
        } else if (i == 0 && kiru) {
            worm = bestWorm();
        }
        entries.push_back({{"place", i + 1},
                           {"name", hex(name)},
                           {"score", table->tulokset[i]},
                           {"level", table->vaikeudet[i]},
                           {"verified", verified},
                           {"why", verified            ? ""
                                   : replay == nullptr ? "no replay"
                                                       : whyNot(*replay)},
                           {"sha256", replay != nullptr ? replay->gameSha256 : ""},
                           {"replay", hex(replay != nullptr ? replay->text : "")},
                           {"worm", hex(worm)}});
    }
    return {{"status", "ok"}, {"error", ""}, {"entries", entries}};
}

// The scheme as the game reads it: the five colours on lines 1-5, each taken
// by textToInt, which would make 0 of a line that holds no number at all.
bool fiveColours() {
    LineReader scheme(kColoursName);
    for (int line = 1; line <= 5; ++line) {
        if (!scheme.readLine(line)) return false;
        const char* at = lineTab.lineBuf;
        while (std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (*at == '+' || *at == '-') ++at;
        if (!std::isdigit(static_cast<unsigned char>(*at))) return false;
    }
    return true;
}

json shellRefusal(const std::string& error) { return {{"ok", false}, {"error", error}, {"preview", ""}}; }

// The shell as it stands behind a game: the picture through its own palette,
// with the play field's frame in its colour scheme's worm colour.
json judgeShellHere() {
    const std::optional<std::string> pcx = readPlainFile(kShellName, kShellMost);
    if (!pcx) return shellRefusal("No shell was sent.");
    if (const std::optional<std::string> fault = shellFault(*pcx)) return shellRefusal(*fault);
    try {
        if (isPlainFile(kColoursName) && !fiveColours()) {
            return shellRefusal("The colour file does not hold five numbers, one a line.");
        }
        lataapaletti(kShellName);
        loadpcx(kShellName, kuva);
        loadpal(kShellName, palette);
        setpal(palette);
        pelialueenViivat();
    } catch (const headless::ProgramEnded&) {
        return shellRefusal("The colour file cannot be read as the game reads it.");
    }
    piirrakuva(0, 0, 0, 0, kScreenWidth, kScreenHeight);
    presentFrame();
    return {{"ok", true}, {"error", ""}, {"preview", hex(screenPng())}};
}

}  // namespace

int judgeChildMain(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != kResultsMode && args[0] != kShellMode)) return 2;
    // The answer keeps standard output; the game's console notices go nowhere.
    const int answer = ::dup(STDOUT_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (answer < 0 || nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0) return 1;
    ::close(nowhere);

    Keys keys;
    startMachine(keys);
    const json verdict = args[0] == kResultsMode ? judgeResultsHere(keys) : judgeShellHere();
    const bool sent = writeAll(answer, verdict.dump(-1, ' ', false, json::error_handler_t::replace));
    ::close(answer);
    return sent ? 0 : 1;
}

}  // namespace net
