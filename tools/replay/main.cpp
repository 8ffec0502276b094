// dodiruda-replay: runs the game in the current directory on the headless
// machine, driven by a script of waits, keys and screen captures.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "mainloop/main.h"
#include "platform/common/png.h"
#include "platform/headless/headless.h"
#include "script.h"
#include "texts/texts.h"

namespace {

constexpr std::int64_t kIdleLimit = 100000;

// Thrown by the driver when the script has no more commands.
struct ScriptDone {};

class Player {
public:
    explicit Player(std::vector<replay::Command> commands) : commands_(std::move(commands)) {}

    // Runs commands until one lets time pass or hands the game a key.
    void onWait(headless::Wait wait) {
        for (;;) {
            if (next_ >= commands_.size()) throw ScriptDone{};
            const replay::Command& command = commands_[next_];
            switch (command.kind) {
                case replay::Command::Kind::Wait:
                    if (passed_ >= command.ticks) {
                        finish();
                        continue;
                    }
                    ++passed_;
                    headless::advanceTick();
                    if (passed_ >= command.ticks) finish();
                    return;
                case replay::Command::Kind::Idle:
                    if ((wait == headless::Wait::Key && headless::queuedKeyCodes() == 0) ||
                        passed_ >= kIdleLimit) {
                        finish();
                        continue;
                    }
                    ++passed_;
                    headless::advanceTick();
                    return;
                case replay::Command::Kind::Keys:
                    for (std::size_t i = 0; i < command.keys.size(); ++i) {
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
    void finish() {
        ++next_;
        passed_ = 0;
    }

    static void capture(const replay::Command& command) {
        bool written = false;
        if (command.kind == replay::Command::Kind::Snap) {
            const headless::Image image = headless::screenshot();
            written = platform::writePng(command.file, image.width, image.height, image.rgb.data());
        } else {
            std::ofstream out(command.file, std::ios::binary | std::ios::trunc);
            if (command.kind == replay::Command::Kind::Dump) {
                out.write(reinterpret_cast<const char*>(headless::presentedFrame()), 64000);
                out.write(reinterpret_cast<const char*>(headless::displayPalette()), 768);
            } else {
                out << headless::console().utf8Lines();
            }
            written = static_cast<bool>(out);
        }
        if (!written) std::fprintf(stderr, "dodiruda-replay: could not write %s\n", command.file.c_str());
    }

    std::vector<replay::Command> commands_;
    std::size_t next_ = 0;
    std::int64_t passed_ = 0;
};

int usage() {
    std::fprintf(stderr, "usage: dodiruda-replay [--epoch SECONDS] [--speaker-log FILE] [--lang LANG] SCRIPT\n");
    return 2;
}

void writeSpeakerLog(const std::string& path) {
    if (path.empty()) return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& [tick, hz] : headless::speakerLog()) out << tick << ' ' << hz << '\n';
    if (!out) std::fprintf(stderr, "dodiruda-replay: could not write %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t epoch = headless::kDefaultEpoch;
    std::string speakerLogPath;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--epoch" && i + 1 < argc) {
            char* end = nullptr;
            epoch = std::strtoll(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0') return usage();
        } else if (argument == "--speaker-log" && i + 1 < argc) {
            speakerLogPath = argv[++i];
        } else if (argument == "--lang" && i + 1 < argc) {
            if (!texts::chooseLanguage("dodiruda-replay", argv[++i])) return 2;
        } else if (scriptPath.empty() && !argument.empty() && argument[0] != '-') {
            scriptPath = argument;
        } else {
            return usage();
        }
    }
    if (scriptPath.empty()) return usage();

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

    headless::reset(epoch);
    Player player(std::move(commands));
    headless::setDriver([&player](headless::Wait wait) { player.onWait(wait); });

    int status = 0;
    try {
        status = dodirudaMain();
        std::fflush(stdout);
        std::printf("ended: status %d at tick %lld\n", status, static_cast<long long>(headless::tick()));
    } catch (const headless::ProgramEnded& ended) {
        status = ended.status;
        std::fflush(stdout);
        std::printf("ended: status %d at tick %lld\n", status, static_cast<long long>(headless::tick()));
    } catch (const ScriptDone&) {
        std::fflush(stdout);
        std::printf("stopped at tick %lld\n", static_cast<long long>(headless::tick()));
        status = 0;
    }
    writeSpeakerLog(speakerLogPath);
    std::fflush(stdout);
    return status;
}
