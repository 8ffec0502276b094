// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// dodiruda-replay: runs the game in the current directory on the headless
// machine, driven by a script of waits, keys and screen captures.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/programs.h"
#include "files/files.h"
#include "mainloop/main.h"
#include "mainloop/watch.h"
#include "platform/common/png.h"
#include "platform/headless/backend.h"
#include "scores/proof.h"
#include "scores/replay.h"
#include "script.h"

namespace {

// Plays a script against the game or, with --verify, proves the replays in a file instead. For a
// script run, main parses the whole script first, resets the headless machine and installs a
// Player as its driver. On each wait the Player advances the clock, queues keys or captures the
// screen, and it throws ScriptDone once the commands run out. However the run ends, by return,
// ProgramEnded or ScriptDone, main settles the exit status and then writes the speaker log.
constexpr std::int64_t kIdleLimit = 100000;

// Thrown by the driver when the script has no more commands.
struct ScriptDone {};

class Player {
public:
    explicit Player(std::vector<replay::Command> commands) : commands_(std::move(commands)) {}

    // Runs commands until one lets time pass or hands the game a key.
    void onWait(headless::Wait wait) {
        // In this loop, continue goes on to the next command within the same wait, for commands
        // that take no time, while return gives control back to the game. Captures therefore show
        // the machine as it stands at this wait.
        for (;;) {
            if (next_ >= commands_.size()) throw ScriptDone{};
            const replay::Command& command = commands_[next_];
            switch (command.kind) {
                case replay::Command::Kind::Wait:
                    // Only a wait of zero ticks or fewer ends here, without moving the clock. A
                    // wait of 3 takes three calls: passed_ goes 1, 2, 3 and the third call
                    // finishes it, so the command after it starts at the game's next wait.
                    if (passed_ >= command.ticks) {
                        finish();
                        continue;
                    }
                    ++passed_;
                    headless::advanceTick();
                    if (passed_ >= command.ticks) finish();
                    return;
                case replay::Command::Kind::Idle:
                    // Idle is over once the game wants a key and none is left in the queue, so
                    // keys queued earlier are consumed first. The limit lets the script go on when
                    // the game never comes to ask for one.
                    if ((wait == headless::Wait::Key && headless::queuedKeyCodes() == 0) || passed_ >= kIdleLimit) {
                        finish();
                        continue;
                    }
                    ++passed_;
                    headless::advanceTick();
                    return;
                case replay::Command::Kind::Keys:
                    for (std::size_t i = 0; i < command.keys.size(); ++i) {
                        // A 0 takes the code after it as a scan code: 0, 72, 13 queues extended
                        // key 72 and then character 13. A 0 at the very end has no partner and is
                        // queued as a character.
                        if (command.keys[i] == 0 && i + 1 < command.keys.size()) {
                            headless::queueExtended(command.keys[++i]);
                        } else {
                            headless::queueCharacter(command.keys[i]);
                        }
                    }
                    finish();
                    return;
                case replay::Command::Kind::Quit:
                    // The player closes the window: the run ends as the game's quit hook has it.
                    finish();
                    headless::requestQuit();
                    return;
                case replay::Command::Kind::Snap:
                case replay::Command::Kind::Dump:
                case replay::Command::Kind::Text:
                    capture(command);
                    finish();
                    continue;
            }
        }
    }

private:
    // The tick count starts afresh for each command, as Wait and Idle both measure from zero.
    void finish() {
        ++next_;
        passed_ = 0;
    }

    // A capture that fails is reported on stderr only; the script carries on and the exit status
    // stays as it was.
    static void capture(const replay::Command& command) {
        bool written = false;
        if (command.kind == replay::Command::Kind::Snap) {
            const platform::machine::Picture image = headless::screenPicture();
            written = platform::writePng(command.file, image.width, image.height, image.rgb.data());
        } else {
            std::ofstream out(command.file, std::ios::binary | std::ios::trunc);
            if (command.kind == replay::Command::Kind::Dump) {
                // The frame comes first and the palette follows at offset kScreenBytes, with no
                // header before either.
                out.write(reinterpret_cast<const char*>(headless::presentedFrame()), platform::kScreenBytes);
                out.write(reinterpret_cast<const char*>(headless::palette()), platform::kPaletteBytes);
            } else {
                out << headless::console().utf8Lines();
            }
            written = static_cast<bool>(out);
        }
        if (!written) std::fprintf(stderr, "dodiruda-replay: could not write %s\n", command.file.c_str());
    }

    // Left unchanged during the run, as onWait holds a reference into it while it works.
    std::vector<replay::Command> commands_;
    // Index of the command in progress; equal to the size once the script is used up.
    std::size_t next_ = 0;
    // Ticks already spent on the command in progress.
    std::int64_t passed_ = 0;
};

void writeSpeakerLog(const std::string& path) {
    if (path.empty()) return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& [tick, hz] : headless::speakerLog()) out << tick << ' ' << hz << '\n';
    if (!out) std::fprintf(stderr, "dodiruda-replay: could not write %s\n", path.c_str());
}

// --verify: one line per replay, status 0 only when every one proves.
int verify(const cli::Arguments& arguments) {
    const std::string_view path = arguments.operands.front();
    const std::optional<std::string> replays = readPlainFile(std::string(path).c_str(), replay::kMaxFileBytes);
    if (!replays) {
        std::fprintf(stderr, "dodiruda-replay: cannot read %.*s\n", static_cast<int>(path.size()), path.data());
        return 1;
    }
    // Stays unset without --table, so that prove can tell a missing table from an empty one.
    std::optional<std::string> table;
    if (const auto tablePath = arguments.value("--table")) {
        table = readPlainFile(std::string(*tablePath).c_str(), replay::kMaxTableBytes);
        if (!table) {
            std::fprintf(stderr, "dodiruda-replay: cannot read %.*s\n", static_cast<int>(tablePath->size()),
                         tablePath->data());
            return 1;
        }
    }
    headless::reset();
    const replay::Proofs proofs = replay::prove(*replays,
                                                table ? std::optional<std::string_view>(*table) : std::nullopt);
    for (const replay::Proof& proof : proofs.replays) std::printf("%s\n", replay::proofLine(proof).c_str());
    for (const replay::Unproven& entry : proofs.unproven) std::printf("%s\n", replay::unprovenLine(entry).c_str());
    if (!proofs.error.empty()) {
        std::fprintf(stderr, "dodiruda-replay: %.*s: %s\n", static_cast<int>(path.size()), path.data(),
                     proofs.error.c_str());
    } else if (proofs.replays.empty()) {
        // With nothing to prove and no error to report, the status is still 1.
        std::printf("no replays\n");
        return 1;
    }
    return proofs.allOk() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A size limit makes the runner's own writes (dumps, pictures, the
    // speaker log) fail with their message, as the game's do, not end it.
    std::signal(SIGXFSZ, SIG_IGN);
    const cli::Parsed parsed = cli::parse(cli::replay(), argc, argv);
    if (parsed.exitStatus) return *parsed.exitStatus;
    std::int64_t epoch = headless::kDefaultEpoch;
    if (const auto seconds = parsed.arguments.value("--epoch")) {
        const std::string text(*seconds);
        char* end = nullptr;
        epoch = std::strtoll(text.c_str(), &end, 10);
        // The first test catches text with no number at its start, such as "abc", the second
        // anything left after the digits, such as "12x".
        if (end == text.c_str() || *end != '\0') {
            return cli::usageError(cli::replay(), "--epoch wants a whole number of seconds, not '" + text + "'");
        }
    }
    if (!cli::chooseLanguage(cli::replay(), parsed.arguments)) return 2;
    if (parsed.arguments.has("--verify")) return verify(parsed.arguments);
    // Reached only without --verify, where a table would have no use.
    if (parsed.arguments.has("--table")) return cli::usageError(cli::replay(), "--table goes with --verify");
    const std::optional<int> watchArgument = cli::watchEntry(cli::replay(), parsed.arguments);
    if (!watchArgument) return 2;
    int watch = *watchArgument;
    if (watch != 0) {
        // Proven before the script drives the machine, in time of its own.
        headless::reset(epoch);
        const std::optional<int> entry = entryToWatch(watch);
        if (!entry) return 1;
        // From here on watch holds the entry found, no longer the number given; 0 still means an
        // ordinary game.
        watch = *entry;
    }
    const std::string speakerLogPath(parsed.arguments.value("--speaker-log").value_or(""));
    const std::string scriptPath(parsed.arguments.operands.front());

    std::ifstream scriptFile(scriptPath, std::ios::binary);
    if (!scriptFile) {
        std::fprintf(stderr, "dodiruda-replay: cannot read %s\n", scriptPath.c_str());
        return 2;
    }
    std::stringstream text;
    text << scriptFile.rdbuf();
    std::optional<replay::ParseError> error;
    std::vector<replay::Command> commands = replay::parseScript(text.str(), error);
    if (error) {
        std::fprintf(stderr, "%s:%d: %s\n", scriptPath.c_str(), error->line, error->message.c_str());
        return 2;
    }

    // Resets again even after a watch was proven, so that the script's run starts from the same
    // epoch.
    headless::reset(epoch);
    Player player(std::move(commands));
    // The driver keeps a reference, so player must outlive the run. ScriptDone thrown in onWait is
    // meant to reach the handler below.
    headless::setDriver([&player](headless::Wait wait) { player.onWait(wait); });

    int status = 0;
    try {
        status = watch != 0 ? dodirudaWatch(watch) : dodirudaMain();
        std::fflush(stdout);
        std::printf("ended: status %d at tick %lld\n", status, static_cast<long long>(headless::tick()));
    } catch (const headless::ProgramEnded& ended) {
        status = ended.status;
        std::fflush(stdout);
        std::printf("ended: status %d at tick %lld\n", status, static_cast<long long>(headless::tick()));
    } catch (const ScriptDone&) {
        std::fflush(stdout);
        std::printf("stopped at tick %lld\n", static_cast<long long>(headless::tick()));
        // Running out of script is a normal end, so it counts as success.
        status = 0;
    }
    writeSpeakerLog(speakerLogPath);
    std::fflush(stdout);
    return status;
}
