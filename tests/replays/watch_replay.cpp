// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A game played through the whole program, its replay kept in data01.rpl,
// proved, and watched: every frame of the play field while watching is a
// frame the game showed, in the same order, step for step; pausing and
// stepping change nothing of them; watching writes no file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/programs.h"
#include "mainloop/main.h"
#include "mainloop/watch.h"
#include "scores/highscore.h"
#include "scores/proof.h"
#include "scores/replay.h"
#include "scores/scorefile.h"
#include "support/recorded_game.h"
#include "support/screen_test.h"

namespace {

using namespace testing_support;

std::vector<std::uint64_t> fieldHashes(const std::vector<Shown>& shown) {
    std::vector<std::uint64_t> hashes;
    for (const Shown& s : shown) hashes.push_back(fieldHash(s.frame.data()));
    return hashes;
}

// A folder of the game's own pictures and a table every game beats.
// Every replay of the file proves as its table's (whose other entries the
// tests make by hand, without replays).
bool everyReplayProves(const replay::Proofs& proofs) {
    if (!proofs.error.empty() || proofs.replays.empty()) return false;
    for (const replay::Proof& proof : proofs.replays) {
        if (!proof.ok) return false;
    }
    return true;
}

class Watching : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        writeGameAssets();
        answerEveryKeyWith(key("Esc"));
        highScore table;
        for (int i = 0; i < 10; ++i) {
            table.tulokset[i] = -1;
            table.vaikeudet[i] = 1;
            table.ruoat[i] = -1;
        }
        tallenna(table);
        keys.clear();
        atKeyWait = nullptr;
        forget();
    }

    // The whole program: a new game that turns up, pauses, resumes to the
    // left and runs into the wall; the name "Wa", then the window closed.
    void playTheGame() {
        resetGameGlobals();
        forget();
        keys = {key("Enter"), key("Down"), key("Enter"), key("Enter"), key("Left"), key("W"), key("a"), key("Enter")};
        std::int64_t started = -1;
        atKeyWait = [&](std::size_t) {
            if (keys.size() == 5 && started < 0) started = headless::tick();
            if (keys.empty()) headless::requestQuit();
        };
        atTickWait = [&] {
            if (started < 0 && keys.size() == 5) started = headless::tick();
            if (started >= 0 && headless::tick() == started + 80) queueKey(key("Up"));
            if (started >= 0 && headless::tick() == started + 160) queueKey(key("Esc"));
        };
        try {
            dodirudaMain();
        } catch (const headless::ProgramEnded&) {
        }
        atKeyWait = nullptr;
        atTickWait = nullptr;
        played = fieldHashes(shown);
    }

    // Watches entry 1; the keys the viewer presses come at the ticks given
    // after the start, then one at each wait for a key, Esc once they have
    // run out.
    int watch(const std::map<std::int64_t, Key>& viewerKeys = {}, std::deque<Key> answers = {}, int entry = 1) {
        resetGameGlobals();
        forget();
        keys = std::move(answers);
        const std::int64_t start = headless::tick();
        atTickWait = [&] {
            const auto pressed = viewerKeys.find(headless::tick() - start);
            if (pressed != viewerKeys.end()) queueKey(pressed->second);
        };
        int status = -1;
        atKeyWait = [this](std::size_t) {
            if (keys.empty()) queueKey(key("Esc"));
        };
        try {
            status = dodirudaWatch(entry);
        } catch (const headless::ProgramEnded& ended) {
            status = 100 + ended.status;
        }
        atTickWait = nullptr;
        watched = fieldHashes(shown);
        return status;
    }

    // Each frame watched is a frame played, in order, in as many unbroken
    // runs as the game had stretches.
    void expectWatchedAsPlayed(std::size_t stretches) {
        ASSERT_FALSE(watched.empty());
        std::size_t at = 0;
        std::size_t runs = 0;
        std::size_t last = std::string::npos;
        // The watch's first frames show the shell before the game starts.
        std::size_t first = 0;
        while (first < watched.size() && watched[first] == watched[0]) ++first;
        for (std::size_t i = first - 1; i < watched.size(); ++i) {
            while (at < played.size() && played[at] != watched[i]) ++at;
            ASSERT_LT(at, played.size()) << "watched frame " << i << " was never played";
            if (last == std::string::npos || at != last + 1) ++runs;
            last = at;
            ++at;
        }
        EXPECT_LE(runs, stretches + 1);
    }

    std::vector<std::uint64_t> played;
    std::vector<std::uint64_t> watched;
};

TEST_F(Watching, ShowsTheGameAsItWasPlayed) {
    playTheGame();
    ASSERT_TRUE(std::filesystem::exists("data01.rpl"));
    const replay::Proofs proofs = replay::prove(readFile("data01.rpl"), readFile("data01.dat"));
    ASSERT_EQ(proofs.replays.size(), 1u);
    EXPECT_TRUE(proofs.replays[0].ok) << proofs.replays[0].reason;
    EXPECT_EQ(proofs.replays[0].tableEntry, 1);
    EXPECT_EQ(proofs.replays[0].nameBytes, "Wa      ");
    const replay::ReadFile file = replay::read(readFile("data01.rpl"));
    ASSERT_EQ(file.replays.at(0).replay.resumes.size(), 1u);

    std::map<std::string, std::filesystem::file_time_type> before;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        before[entry.path().filename()] = entry.last_write_time();
    }
    EXPECT_EQ(watch(), 0);
    EXPECT_GT(watched.size(), 20u);
    expectWatchedAsPlayed(1);
    // The game's frames, one a step but for the last, which ends the game
    // before it shows; the last stays on until Esc.
    std::map<std::string, std::filesystem::file_time_type> after;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        after[entry.path().filename()] = entry.last_write_time();
    }
    EXPECT_EQ(after, before) << "watching wrote a file";
}

// Space pauses, Right steps once while paused, Space goes on: the frames
// stay those of the game; Esc ends the watch at once with status 0.
TEST_F(Watching, PausesStepsAndEnds) {
    playTheGame();
    const std::vector<std::uint64_t> straight = (watch(), watched);
    // The pause waits for keys: Right, Right, then Space goes on.
    EXPECT_EQ(watch({{30, key("Space")}}, {key("Right"), key("Right"), key("Space")}), 0);
    EXPECT_EQ(watched, straight);
    EXPECT_GE(keyWaits.size(), 4u);
    EXPECT_EQ(watch({{50, key("Esc")}}), 100);
    EXPECT_LT(watched.size(), straight.size());
}

// --verify prints a line a replay and exits 0 only when all prove; --watch
// plays the replay on the headless machine too.
TEST_F(Watching, TheRunnerProvesAndWatches) {
    playTheGame();
    const std::string steps = std::to_string(replay::read(readFile("data01.rpl")).replays.at(0).replay.steps);
    // The table's other entries were made by hand: they have no replay, so
    // the table as a whole is not proven.
    ReplayResult result = runReplayProgram("--verify data01.rpl --table data01.dat");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output.rfind("1 0 9 " + steps + " ok \"Wa\"\nentry 2 -1 1 has no replay that proves it \"", 0), 0u)
        << result.output;
    result = runReplayProgram("--verify data01.rpl");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "1 0 9 " + steps + " ok \"Wa\"\n");

    std::string changed = readFile("data01.rpl");
    // The score is under the end line's hash, as the game is.
    changed.replace(changed.find("replay 2 0 9"), 12, "replay 2 9 9");
    writeFile("changed.rpl", changed);
    result = runReplayProgram("--verify changed.rpl");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output.rfind("1 9 9 " + steps + " does not replay: malformed: line ", 0), 0u) << result.output;
    EXPECT_NE(result.output.find(": a game that does not match its end line \"Wa\"\n"), std::string::npos)
        << result.output;

    result = runReplayProgram("--verify data01.rpl --table changed.rpl");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find("dodiruda-replay: data01.rpl: the table has too few lines"), std::string::npos)
        << result.output;
    result = runReplayProgram("--verify missing.rpl");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, "dodiruda-replay: cannot read missing.rpl\n");
    // A FIFO no one writes is no file to read, and is not waited on.
    ASSERT_EQ(::mkfifo("fifo.rpl", 0644), 0);
    result = runReplayProgram("--verify fifo.rpl");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, "dodiruda-replay: cannot read fifo.rpl\n");

    result = runReplay("idle\ndump w.dump\n", "--watch 1");
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find("stopped at tick"), std::string::npos);
    EXPECT_EQ(runReplay("idle\n", "--watch 2").exitStatus, 1);
    EXPECT_EQ(runReplay("idle\n", "--watch 11").exitStatus, 2);
    EXPECT_EQ(runReplayProgram("--table data01.dat x").exitStatus, 2);
}

// --watch alone takes the best entry whose replay proves, below entries made
// by hand; with none it says there is nothing to watch yet. A replay that
// does not prove is not watched, and says why.
TEST_F(Watching, TheBestThatProvesOrNothing) {
    ReplayResult result = runReplay("idle\n", "--watch");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find("there is nothing to watch yet"), std::string::npos) << result.output;

    playTheGame();
    ScoreFileContents read = readScoreFile(readFile("data01.dat"));
    ASSERT_EQ(read.verdict, Verdict::Ok);
    for (int i = 0; i < 7; ++i) enterAt(read.table, 0, "Muu     ", 5000, 5);
    writeFile("data01.dat", scoreFileBytes(read.table, 1, 1));
    result = runReplay("idle\ndump best.dump\n", "--watch");
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    result = runReplay("idle\ndump eighth.dump\n", "--watch 8");
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(readFile("best.dump"), readFile("eighth.dump"));

    // The window's game picks as the runner does, passing over a replay at
    // the first place that does not prove.
    const std::string kept = readFile("data01.rpl");
    replay::Replay astray = replay::read(kept).replays.at(0).replay;
    std::memcpy(astray.name.data(), "Muu     ", 8);
    astray.score = 5000;
    astray.level = 5;
    writeFile("data01.rpl", replay::encodeFile({astray, replay::read(kept).replays.at(0).replay}));
    EXPECT_TRUE(canWatch(cli::kWatchBest));
    EXPECT_EQ(watch({}, {}, cli::kWatchBest), 0);
    const std::vector<std::uint64_t> best = watched;
    EXPECT_EQ(watch({}, {}, 8), 0);
    EXPECT_EQ(best, watched);
    writeFile("data01.rpl", kept);

    replay::Replay changed = replay::read(readFile("data01.rpl")).replays.at(0).replay;
    changed.keys.at(0).step += 1;
    writeFile("data01.rpl", replay::encodeFile({changed}));
    result = runReplay("idle\n", "--watch 8");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find("table entry 8 cannot be watched: its replay does not replay: "), std::string::npos)
        << result.output;
    result = runReplay("idle\n", "--watch");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find("there is nothing to watch yet"), std::string::npos) << result.output;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(canWatch(cli::kWatchBest));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "dodiruda: there is nothing to watch yet\n");
}

// What the runner's games leave: only a game that ends with a result keeps
// a replay, under the name entered, also when the window closes in the name
// box; a game that does not qualify leaves no file.
TEST_F(Watching, OnlyResultsKeepReplays) {
    const std::string toTheMenu = "idle\nkey Enter\nidle\n";
    const std::string newGame = "key Down\nidle\nkey Enter\n";
    // A game paused and left for a new one, which runs into the wall.
    ReplayResult result = runReplay(toTheMenu + newGame + "wait 40\nkey Esc\nidle\n" + newGame +
                                    "wait 300\nidle\ntype B\nkey Enter\nidle\nquit\n");
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    replay::ReadFile file = replay::read(readFile("data01.rpl"));
    ASSERT_EQ(file.replays.size(), 1u);
    EXPECT_TRUE(file.replays[0].replay.resumes.empty()) << "the game left for a new one was kept";
    EXPECT_EQ(std::string(file.replays[0].replay.name.data(), 8), "B       ");
    EXPECT_TRUE(everyReplayProves(replay::prove(readFile("data01.rpl"), readFile("data01.dat"))));

    // The window closed while the name box is open: the name typed so far,
    // under the equal score before it.
    result = runReplay(toTheMenu + newGame + "wait 300\nidle\nkey Q\nidle\nkey u\nidle\nquit\n");
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    file = replay::read(readFile("data01.rpl"));
    ASSERT_EQ(file.replays.size(), 2u);
    EXPECT_EQ(std::string(file.replays[1].replay.name.data(), 8), "Qu      ");
    EXPECT_TRUE(everyReplayProves(replay::prove(readFile("data01.rpl"), readFile("data01.dat"))));

    // No result: the default table beats a game of no points.
    std::filesystem::remove("data01.rpl");
    std::filesystem::remove("data01.dat");
    result = runReplay(toTheMenu + "key Enter\nidle\n" + newGame + "wait 300\nidle\nquit\n");
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists("data01.dat"));
    EXPECT_FALSE(std::filesystem::exists("data01.rpl"));
}

// The stored walk through a whole game: the frames it took during the game,
// before and after its pause, are frames of its replay watched, in order.
TEST_F(Watching, TheStoredWholeGame) {
    const std::filesystem::path golden = std::filesystem::path(__FILE__).parent_path().parent_path() / "golden";
    for (const auto& entry : std::filesystem::directory_iterator(golden / "whole_game.start")) {
        std::filesystem::copy_file(entry.path(), entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const ReplayResult result = runReplay(readFile((golden / "whole_game.txt").string()));
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(watch(), 0);
    std::size_t at = 0;
    for (const char* name : {"g1.dump", "g2.dump", "g3.dump", "r1.dump"}) {
        const std::uint64_t hash = fieldHash(readDump(name).frame.data());
        while (at < watched.size() && watched[at] != hash) ++at;
        EXPECT_LT(at, watched.size()) << name << " is no frame of the watched game, after the one before it";
    }
}

TEST_F(Watching, AnEntryWithoutAReplay) {
    const int frames = headless::framesPresented();
    testing::internal::CaptureStderr();
    const int status = dodirudaWatch(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "dodiruda: table entry 1 has no replay to watch\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(headless::framesPresented(), frames);
    EXPECT_FALSE(headless::graphicsMode());
}

}  // namespace
