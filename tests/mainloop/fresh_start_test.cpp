// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Every game test starts from a fresh machine: the headless machine's reset
// and each subsystem's reset of its globals (resetGameGlobals). This test
// holds them to it. It reads from the symbol tables which writable objects
// the game's libraries define, takes their bytes as the program starts, lets
// the stored replays dirty them through the whole game, and after each replay
// and the resets finds every object back as it was, naming any that is not:
// a global whose reset was forgotten.
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/screen.h"
#include "game/worm.h"
#include "mainloop/main.h"
#include "platform/headless/backend.h"
#include "replay/script.h"
#include "scores/proof.h"
#include "support/game_test.h"
#include "timing/timer.h"

namespace {

std::string commandOutput(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0) out.append(chunk.data(), got);
    return out;
}

struct Symbol {
    std::uintptr_t value = 0;
    std::size_t size = 0;
};

// The writable objects (data and bss, global or file-local) a file defines,
// by mangled name. Function-local statics (caches filled on first use) and
// the compiler's own objects are left out.
std::multimap<std::string, Symbol> writableObjects(const std::string& file) {
    std::multimap<std::string, Symbol> objects;
    std::istringstream lines(commandOutput(std::string(DODIRUDA_NM) + " --defined-only -S '" + file + "'"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string value, size, type, name;
        if (!(fields >> value >> size >> type >> name)) continue;
        if (type.size() != 1 || std::string("bBdD").find(type[0]) == std::string::npos) continue;
        if (name.rfind("_ZZ", 0) == 0 || name.rfind("_ZGV", 0) == 0 || name.rfind("_ZT", 0) == 0) continue;
        if (name.rfind("__", 0) == 0 || name.find('.') != std::string::npos) continue;
        objects.emplace(name, Symbol{std::stoull(value, nullptr, 16), std::stoull(size, nullptr, 16)});
    }
    return objects;
}

std::string readable(const std::string& mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : mangled;
}

struct Global {
    std::string name;
    const std::uint8_t* at = nullptr;
    std::size_t size = 0;
};

// The game's writable objects where this program holds them.
std::vector<Global> gameGlobals() {
    std::set<std::string> names;
    std::istringstream libraries(DODIRUDA_GAME_LIBRARIES);
    std::string library;
    while (std::getline(libraries, library, ':')) {
        for (const auto& [name, symbol] : writableObjects(library)) names.insert(name);
    }
    const std::multimap<std::string, Symbol> program = writableObjects(std::filesystem::read_symlink("/proc/self/exe"));
    const auto anchor = program.find("dblbuf");
    if (anchor == program.end()) {
        ADD_FAILURE() << "the program's symbol table has no dblbuf";
        return {};
    }
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(dblbuf) - anchor->second.value;
    std::vector<Global> globals;
    for (const std::string& name : names) {
        const auto [first, last] = program.equal_range(name);
        for (auto it = first; it != last; ++it) {
            globals.push_back({readable(name), reinterpret_cast<const std::uint8_t*>(base + it->second.value),
                               it->second.size});
        }
    }
    return globals;
}

// Read byte by byte past the sanitizer: an object's symbol may cover its red zone.
__attribute__((no_sanitize("address"))) std::vector<std::uint8_t> bytesOf(const Global& global) {
    std::vector<std::uint8_t> bytes(global.size);
    for (std::size_t i = 0; i < global.size; ++i) bytes[i] = global.at[i];
    return bytes;
}

std::set<std::string> changedSince(const std::vector<Global>& globals,
                                   const std::vector<std::vector<std::uint8_t>>& start) {
    std::set<std::string> changed;
    for (std::size_t i = 0; i < globals.size(); ++i) {
        if (bytesOf(globals[i]) != start[i]) changed.insert(globals[i].name);
    }
    return changed;
}

struct ScriptDone {};

// Plays a stored replay's waits and keys; its captures are not needed here.
class Script {
public:
    explicit Script(std::vector<replay::Command> commands) : commands_(std::move(commands)) {}

    void onWait(headless::Wait wait) {
        for (;;) {
            if (next_ >= commands_.size()) throw ScriptDone{};
            const replay::Command& command = commands_[next_];
            using Kind = replay::Command::Kind;
            if (command.kind == Kind::Keys) {
                for (std::size_t i = 0; i < command.keys.size(); ++i) {
                    const bool extended = command.keys[i] == 0 && i + 1 < command.keys.size();
                    if (extended) headless::queueExtended(command.keys[++i]);
                    else headless::queueCharacter(command.keys[i]);
                }
                ++next_;
                return;
            }
            if (command.kind == Kind::Quit) {
                ++next_;
                headless::requestQuit();
            }
            const bool idleOver = command.kind == Kind::Idle && wait == headless::Wait::Key &&
                                  headless::queuedKeyCodes() == 0;
            const bool waited = command.kind == Kind::Wait && ticks_ >= command.ticks;
            if (command.kind != Kind::Wait && command.kind != Kind::Idle) {
                ++next_;
                continue;
            }
            if (idleOver || waited) {
                ++next_;
                ticks_ = 0;
                continue;
            }
            ++ticks_;
            headless::advanceTick();
            return;
        }
    }

private:
    std::vector<replay::Command> commands_;
    std::size_t next_ = 0;
    std::int64_t ticks_ = 0;
};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a stored replay in a new game folder; the globals it changed.
void playStoredReplay(const std::string& name) {
    const std::filesystem::path stored = std::filesystem::path(DODIRUDA_STORED_REPLAYS);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("dodiruda-fresh-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    testing_support::writeGameAssets();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(stored / (name + ".start"), error)) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::optional<replay::ParseError> parseError;
    Script script(replay::parseScript(fileText(stored / (name + ".txt")), parseError));
    ASSERT_FALSE(parseError) << name << ": line " << parseError->line;
    headless::reset();
    headless::setDriver([&script](headless::Wait wait) { script.onWait(wait); });
    try {
        dodirudaMain();
    } catch (const headless::ProgramEnded&) {
    } catch (const ScriptDone&) {
    }
    std::filesystem::current_path(stored);
    std::filesystem::remove_all(folder);
}

TEST(FreshStart, EveryGlobalIsBackAsTheProgramStartedIt) {
    // Before anything of the game has run.
    const std::vector<Global> globals = gameGlobals();
    std::vector<std::vector<std::uint8_t>> start;
    for (const Global& global : globals) start.push_back(bytesOf(global));

    std::set<std::string> dirtied;
    for (const char* name : {"whole_game", "every_screen", "name_entry", "second_start", "game_without_sound"}) {
        playStoredReplay(name);
        for (const std::string& changed : changedSince(globals, start)) dirtied.insert(changed);
        headless::reset();
        testing_support::resetGameGlobals();
        for (const std::string& forgotten : changedSince(globals, start)) {
            ADD_FAILURE() << forgotten << " is not reset after " << name;
        }
    }
    // The walk reaches the globals of every layer, so a forgotten reset shows.
    for (const char* global : {"dblbuf", "kuva", "font", "palette", "paletti", "Counter", "TicksPerCall",
                               "OldTimerHandler", "lineTab", "alku", "sounds"}) {
        EXPECT_TRUE(dirtied.count(global)) << global << " was never changed by the stored replays";
    }
}

// Proving while a screen runs (F1 over the list, a save from the name box)
// leaves every global of the game as it found it, and the machine's time.
TEST(FreshStart, ProvingLeavesEveryGlobalAsItFoundIt) {
    const std::vector<Global> globals = gameGlobals();
    playStoredReplay("every_screen");
    installTick();
    Counter = 17;
    alku = 4;
    std::vector<std::vector<std::uint8_t>> before;
    for (const Global& global : globals) before.push_back(bytesOf(global));
    const std::int64_t tick = headless::tick();

    const std::string replays = fileText(DODIRUDA_TESTS_DIR "/fuzz/corpus/replays/whole_game.rpl");
    const replay::Proofs alone = replay::prove(replays);
    ASSERT_EQ(alone.replays.size(), 1u);
    EXPECT_TRUE(alone.replays[0].ok) << alone.replays[0].reason;
    replay::prove(replays, fileText(std::string(DODIRUDA_STORED_REPLAYS) + "/whole_game.start/data01.dat"));
    for (const std::string& moved : changedSince(globals, before)) ADD_FAILURE() << moved << " is moved by proving";
    EXPECT_EQ(headless::tick(), tick);
    DeinitTimer();
    headless::reset();
    testing_support::resetGameGlobals();
}

}  // namespace
