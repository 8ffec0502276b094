// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The net server's judge on a ten-minute level 9 game: the whole judgement
// (dodiruda-judge started on the sent files, its table, replay and worm)
// beside the verifier alone in this process, which is what the judge adds
// to; the verifier on games of 10, 20 and 40 minutes; a shell's judgement.
// "folder DIR [MINUTES]" writes such a game's data01.dat, kiru.dat and
// data01.rpl into DIR (ten minutes unless told), "games DIR COUNT" as many
// distinct ten-minute games into folders of DIR, for the net report.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/pcx_writer.h"
#include "game/peli.h"
#include "net/judge.h"
#include "platform/headless/backend.h"
#include "platform/keycodes.h"
#include "scores/highscore.h"
#include "scores/paraskiru.h"
#include "scores/proof.h"
#include "scores/recorder.h"
#include "scores/replay.h"

namespace {

const std::string kJudge = DODIRUDA_JUDGE_PROGRAM;
// A minute of ticks.
constexpr std::int64_t kMinute = 6000;

std::string readAll(const char* name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A cycle through every cell of the field: down the even columns, up the odd
// ones, and back left along the top row. A worm on it never meets itself.
int alongTheCycle(int column, int row) {
    const int k = column - kFirstColumn;
    if (row == kFirstRow) return column > kFirstColumn ? kLeft : kDown;
    if (k % 2 == 0) return row < kLastRow ? kDown : kRight;
    if (row > kFirstRow + 1) return kUp;
    return column == kLastColumn ? kUp : kRight;
}

// The sent folder of a player whose one game ran ten minutes at level 9.
struct Folder {
    std::string table;
    std::string replays;
    std::string bestWorm;
};

// Game n of a set: its own start second, so its own food and game, and its own name.
Folder gameOf(int minutes, int n = 0) {
    headless::reset(headless::kDefaultEpoch + n * 7919);
    GameState game;
    replay::Recorder recorder;
    recorder.start(9);
    replay::startGame(game, 9, &recorder);
    // Round the cycle for the minutes, then straight on down into the wall.
    headless::setDriver([&game, minutes](headless::Wait wait) {
        if (wait == headless::Wait::Key) throw headless::OutOfInput();
        const int wanted = alongTheCycle(game.worm.x[0], game.worm.y[0]);
        const bool steering = headless::tick() < minutes * kMinute || game.vanhasuunta != kDown;
        if (steering && wanted != game.suunta && headless::queuedKeyCodes() == 0) headless::queueExtended(wanted);
        headless::advanceTick();
    });
    peli(game);
    std::optional<replay::Replay> recorded = recorder.finish(game);
    if (!recorded) {
        std::fprintf(stderr, "judge_bench: the game left no replay\n");
        std::exit(1);
    }
    char name[16] = "Pitk\x84    ";
    if (n > 0) std::snprintf(name, sizeof name, "G%05d  ", n);
    std::memcpy(recorded->name.data(), name, 8);

    headless::setDriver([](headless::Wait wait) {
        if (wait == headless::Wait::Key) headless::queueCharacter(platform::key::kEnter);
        else headless::advanceTick();
    });
    std::filesystem::remove("data01.dat");
    highScore table;
    std::memcpy(table.nimet[0], recorded->name.data(), 8);
    table.tulokset[0] = recorded->score;
    table.vaikeudet[0] = 9;
    table.ruoat[0] = recorded->score / 9;
    tallenna(table);
    tallennakiru(game.worm);
    Folder folder{readAll("data01.dat"), replay::encodeFile({*recorded}), readAll("kiru.dat")};
    std::fprintf(stderr, "judge_bench: a game of %d steps, %lld ticks, score %d, replay %zu bytes\n", recorded->steps,
                 static_cast<long long>(headless::tick()), recorded->score, folder.replays.size());
    return folder;
}

const Folder& folder(int minutes = 10) {
    static std::map<int, Folder> made;
    if (!made.count(minutes)) made.emplace(minutes, gameOf(minutes));
    return made.at(minutes);
}

void JudgeTenMinuteGame(benchmark::State& state) {
    const Folder& sent = folder();
    net::Judge judge(kJudge);
    for (auto _ : state) {
        const net::JudgedResults results = judge.results({sent.table, sent.bestWorm, sent.replays});
        if (results.status != net::JudgedResults::Status::Ok || results.entries.size() != 1 ||
            !results.entries[0].verified) {
            state.SkipWithError("the game was not verified");
            break;
        }
    }
}
BENCHMARK(JudgeTenMinuteGame)->Unit(benchmark::kMillisecond);

void VerifierAloneInProcess(benchmark::State& state) {
    const Folder& sent = folder();
    for (auto _ : state) {
        headless::reset();
        const replay::Proofs proofs = replay::prove(sent.replays);
        if (!proofs.allOk()) {
            state.SkipWithError("the game was not proved");
            break;
        }
    }
}
BENCHMARK(VerifierAloneInProcess)->Unit(benchmark::kMillisecond);

// The verifier on games of 10, 20 and 40 minutes: a proof's cost with a game's length.
void VerifierByMinutes(benchmark::State& state) {
    const Folder& sent = folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        headless::reset();
        if (!replay::prove(sent.replays).allOk()) {
            state.SkipWithError("the game was not proved");
            break;
        }
    }
}
BENCHMARK(VerifierByMinutes)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void JudgeShell(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(64000), palette(768);
    for (int i = 0; i < 64000; ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 / 320);
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i);
    const std::vector<std::uint8_t> file = pcx::encode(320, 200, pixels.data(), palette.data());
    const std::string pcx(file.begin(), file.end());
    net::Judge judge(kJudge);
    for (auto _ : state) {
        if (judge.shell({pcx, std::nullopt}).status != net::JudgedShell::Status::Ok) {
            state.SkipWithError("the shell was refused");
            break;
        }
    }
}
BENCHMARK(JudgeShell)->Unit(benchmark::kMillisecond);

bool writeFiles(const std::filesystem::path& into, const Folder& made) {
    bool written = true;
    for (const auto& [name, bytes] :
         {std::pair{"data01.dat", &made.table}, {"kiru.dat", &made.bestWorm}, {"data01.rpl", &made.replays}}) {
        std::ofstream file(into / name, std::ios::binary | std::ios::trunc);
        file.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        written = written && file.good();
    }
    if (!written) std::fprintf(stderr, "judge_bench: the game's files could not be written into %s\n", into.c_str());
    return written;
}

// A game's files written into a folder that exists ("folder DIR MINUTES"),
// or count distinct ten-minute games into DIR/g00001... ("games DIR COUNT").
int writeFolders(const std::string& directory, int minutes, int count) {
    const std::filesystem::path into = std::filesystem::absolute(directory);
    char folderName[] = "/tmp/judge-bench-XXXXXX";
    if (::mkdtemp(folderName) == nullptr || ::chdir(folderName) != 0) return 1;
    bool written = true;
    if (count == 0) {
        written = writeFiles(into, folder(minutes));
    } else {
        for (int n = 1; n <= count && written; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "g%05d", n);
            std::filesystem::create_directories(into / name);
            written = writeFiles(into / name, gameOf(10, n));
        }
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folderName);
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "folder") {
        return writeFolders(argv[2], argc == 4 ? std::atoi(argv[3]) : 10, 0);
    }
    if (argc == 4 && std::string(argv[1]) == "games") return writeFolders(argv[2], 10, std::atoi(argv[3]));
    // The game's files of the benchmark are made in a folder of its own.
    char folderName[] = "/tmp/judge-bench-XXXXXX";
    if (::mkdtemp(folderName) == nullptr || ::chdir(folderName) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folderName);
    return 0;
}
