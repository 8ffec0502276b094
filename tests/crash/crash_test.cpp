// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Crash safety of every file the game writes: a child process writes the
// file over and over with the game's own writer, alternating between two
// contents, and is killed with SIGKILL after a random delay. What is left
// must be one of the two contents, whole, and load through the game's reader
// as that content; every other round starts without the file, and then no
// file at all is also a right answer. DODIRUDA_CRASH_ROUNDS sets the number
// of kills per file (bench/soak_crash.sh runs many).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "display/screen.h"
#include "game/state.h"
#include "game/worm.h"
#include "scores/highscore.h"
#include "scores/nimi.h"
#include "scores/paraskiru.h"
#include "settings/settings.h"
#include "shells/kuoriluokka.h"
#include "shells/varit.h"
#include "support/screen_test.h"
#include "timing/keys.h"

namespace {

using namespace testing_support;

int rounds() {
    const char* wanted = std::getenv("DODIRUDA_CRASH_ROUNDS");
    return wanted != nullptr && std::atoi(wanted) > 0 ? std::atoi(wanted) : 60;
}

// Every wait for a key gets Esc; the driver's key waits count them.
void answerKeys(ScreenDriver& driver) {
    driver.keepEveryFrame = false;
    driver.answerEveryKeyWith(key("Esc"));
    driver.install();
}

// --- the two contents of each file, written and read by the game -----------

void tableVersion(highScore& table, int version) {
    for (int i = 0; i < 10; ++i) {
        std::snprintf(table.nimet[i], sizeof table.nimet[i], version == 0 ? "Vorkki%d " : "Pelaaj%d\x84", i);
        table.vaikeudet[i] = version == 0 ? 9 : 1 + i % 9;
        table.ruoat[i] = version == 0 ? 10 - i : 200 - 7 * i;
        table.tulokset[i] = table.vaikeudet[i] * table.ruoat[i];
    }
}

// One table for all writes, made before any child starts: building it reads
// the score file, which would keep a writer from writing most of the time.
highScore& tableToWrite() {
    ScreenDriver driver;
    answerKeys(driver);
    static highScore table;
    return table;
}

void writeScores(int version) {
    highScore& table = tableToWrite();
    tableVersion(table, version);
    sounds = version;
    menuscroll = 1 - version;
    tallenna(table);
}

std::string readScores() {
    ScreenDriver driver;
    answerKeys(driver);
    highScore table;
    lataaasetukset(table);
    if (!driver.keyWaits.empty()) return "a notice";
    for (int version : {0, 1}) {
        highScore expected;
        tableVersion(expected, version);
        bool same = sounds == version && menuscroll == 1 - version;
        for (int i = 0; i < 10; ++i) {
            same = same && std::memcmp(table.nimet[i], expected.nimet[i], 8) == 0 &&
                   table.tulokset[i] == expected.tulokset[i] && table.vaikeudet[i] == expected.vaikeudet[i] &&
                   table.ruoat[i] == expected.ruoat[i];
        }
        if (same) return std::to_string(version);
    }
    return "another table";
}

void wormVersion(kiruluokka& worm, int version) {
    nollaakiru(worm);
    const int length = version == 0 ? 5 : 40;
    for (int i = 0; i < length; ++i) {
        worm.x[i] = 2 + i % 20;
        worm.y[i] = 3 + i / 20;
    }
}

void writeWorm(int version) {
    kiruluokka worm;
    wormVersion(worm, version);
    tallennakiru(worm);
}

// The frame naytaparaskiru shows, which is what it read.
std::vector<std::uint8_t> shownWorm() {
    paletti[kWormColour] = colour::kWorm;
    std::memset(kuva, 3, sizeof kuva);
    std::memcpy(dblbuf, kuva, sizeof dblbuf);
    headless::reset();
    ScreenDriver driver;
    answerKeys(driver);
    naytaparaskiru();
    if (driver.keyWaits.empty()) return {};
    return presentedFrame();
}

std::vector<std::uint8_t> drawnWorm(int version) {
    GameState best;
    wormVersion(best.worm, version);
    // The best worm is shown with the food on its head.
    best.ruokax = best.worm.x[0];
    best.ruokay = best.worm.y[0];
    paletti[kWormColour] = colour::kWorm;
    std::memset(dblbuf, 3, sizeof dblbuf);
    piirrakiru(best);
    return std::vector<std::uint8_t>(dblbuf, dblbuf + kScreenBytes);
}

std::string readWorm() {
    const std::vector<std::uint8_t> shown = shownWorm();
    if (shown.empty()) return "nothing shown";
    for (int version : {0, 1}) {
        if (shown == drawnWorm(version)) return std::to_string(version);
    }
    return "another worm";
}

const char* const kShells[2] = {"A.pcx        ", "Bb.pcx       "};

void writeShellRecord(int version) {
    kuoriluokka k;
    std::memcpy(k.valittu, kShells[version], sizeof k.valittu);
    tallennakuoret(k);
}

std::string readShellRecord() {
    kuoriluokka k;
    luekuori(k);
    for (int version : {0, 1}) {
        if (std::memcmp(k.nykyinen, kShells[version], sizeof k.nykyinen) == 0) return std::to_string(version);
    }
    return "shell \"" + std::string(k.nykyinen) + "\"";
}

const int kColours[2][kSchemeColours] = {{1, 10, 20, 30, 40}, {-1, 255, 256, 2147483647, 7}};

void writeColours(int version) {
    std::memcpy(paletti, kColours[version], sizeof kColours[version]);
    tallennapaletti("A.pal");
}

std::string readColours() {
    std::memset(paletti, 0x55, sizeof paletti);
    lataapaletti("A.pcx        ");
    for (int version : {0, 1}) {
        if (std::memcmp(paletti, kColours[version], sizeof kColours[version]) == 0) return std::to_string(version);
    }
    return "other colours";
}

struct GameFile {
    const char* name;
    const char* file;
    std::function<void(int)> write;
    std::function<std::string()> read;
    // What the reader says when the file is not there.
    std::string whenMissing;
};

void PrintTo(const GameFile& f, std::ostream* os) { *os << f.file; }

const GameFile kFiles[] = {
    {"ScoreFile", "data01.dat", writeScores, readScores, "a notice"},
    {"BestWorm", "kiru.dat", writeWorm, readWorm, "nothing shown"},
    {"ShellRecord", "kuoret.dat", writeShellRecord, readShellRecord, "shell \"             \""},
    {"ColourScheme", "A.pal", writeColours, readColours, "0"},
};

// --- the kills ---------------------------------------------------------------

class KilledWhileWriting : public GameTest, public ::testing::WithParamInterface<GameFile> {};

TEST_P(KilledWhileWriting, LeavesTheOldFileOrTheNewOne) {
    const GameFile& f = GetParam();
    std::string contents[2];
    for (int version : {0, 1}) {
        f.write(version);
        contents[version] = readFile(f.file);
        ASSERT_EQ(f.read(), std::to_string(version)) << "the reader does not read back what the writer wrote";
    }
    ASSERT_NE(contents[0], contents[1]);

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int changed = 0, missing = 0;
    const int kills = rounds();
    for (int round = 0; round < kills; ++round) {
        const bool fresh = round % 2 == 1;
        if (fresh) std::filesystem::remove(f.file);
        else f.write(round % 4 == 0 ? 0 : 1);
        const std::string before = fresh ? "" : readFile(f.file);

        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int version = 0;; version = 1 - version) f.write(version);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer died of something else";

        if (!std::filesystem::exists(f.file)) {
            ASSERT_TRUE(fresh) << "round " << round << ": the kill took the old " << f.file << " away";
            ++missing;
            EXPECT_EQ(f.read(), f.whenMissing) << "round " << round;
            continue;
        }
        const std::string left = readFile(f.file);
        ASSERT_TRUE(left == contents[0] || left == contents[1])
            << "round " << round << ": " << f.file << " was left broken, " << left.size() << " bytes";
        changed += left != before;
        const std::string read = f.read();
        ASSERT_TRUE(read == "0" || read == "1") << "round " << round << ": the reader saw " << read;
        ASSERT_EQ(read, left == contents[0] ? "0" : "1") << "round " << round;
    }
    // How the kills fell: before the first rename, or after some writes.
    int temporaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        temporaries += name.rfind(std::string(f.file) + ".", 0) == 0 && name.size() > 4 &&
                       name.compare(name.size() - 4, 4, ".tmp") == 0;
    }
    RecordProperty("kills", kills);
    RecordProperty("changed", changed);
    RecordProperty("missing", missing);
    RecordProperty("temporaries_left", temporaries);
    std::printf("%s: %d kills, %d left a new version, %d left no file yet, %d temporary files left behind\n", f.file,
                kills, changed, missing, temporaries);
}

INSTANTIATE_TEST_SUITE_P(EveryFileTheGameWrites, KilledWhileWriting, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<GameFile>& info) { return info.param.name; });

// --- a result killed after its name box closed -------------------------------

constexpr int kFirstPlaceScore = 99;

// In a child: a game ends at first place, the name is typed, Enter closes
// the box, and at the first tick of its closing the parent is told. The
// child then runs on as the game would, until it is killed.
[[noreturn]] void enterAResultAndRunOn(int tellParent) {
    ScreenDriver driver;
    answerKeys(driver);
    highScore table;
    GameState game;
    wormVersion(game.worm, 1);
    game.pisteet = kFirstPlaceScore;
    driver.atKeyWait = [&driver](std::size_t) {
        if (driver.keys.empty()) {
            for (;;) ::pause();
        }
    };
    driver.press(typed("Kill\r"));
    bool told = false;
    driver.atTickWait = [&driver, &told, tellParent] {
        if (driver.keys.empty() && !told) {
            told = true;
            const char byte = 1;
            [[maybe_unused]] const ssize_t sent = ::write(tellParent, &byte, 1);
        }
    };
    paasikolistalle(table, game);
    for (;;) ::pause();
}

using KilledAfterTheNameBox = GameTest;

TEST_F(KilledAfterTheNameBox, LosesNothing) {
    std::mt19937 random(54321);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    const int kills = std::max(10, rounds() / 4);
    for (int round = 0; round < kills; ++round) {
        std::filesystem::remove("data01.dat");
        std::filesystem::remove("kiru.dat");
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            enterAResultAndRunOn(pipeFds[1]);
        }
        ::close(pipeFds[1]);
        char byte = 0;
        const bool closing = ::read(pipeFds[0], &byte, 1) == 1;
        ::close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(closing) << "the child never closed the name box";

        ScreenDriver driver;
        answerKeys(driver);
        highScore saved;
        ASSERT_EQ(driver.keyWaits.size(), 0u) << "round " << round << ": the table was not saved";
        EXPECT_EQ(std::string(saved.nimet[0], 8), "Kill    ") << "round " << round;
        EXPECT_EQ(saved.tulokset[0], kFirstPlaceScore) << "round " << round;
        EXPECT_EQ(readWorm(), "1") << "round " << round << ": the best worm was not saved";
    }
}

}  // namespace
