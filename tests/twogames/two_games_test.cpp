// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Two real games on one folder: dodiruda-replay processes sharing the
// scratch directory. Game A starts first and reads the score file; it is
// held at its first write (stopped as it waits for the folder's lock, which
// the test holds until then) while game B runs from start to end; then A
// goes on. Whatever each entered, changed, quit or closed, the file then
// holds every result by the qualifying rule, each changed setting, and the
// best worm of whichever result stands first.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/lock.h"
#include "scores/highscore.h"
#include "settings/settings.h"
#include "support/game_test.h"
#include "support/play_replay.h"
#include "support/screen_test.h"
#include "support/two_games.h"

namespace {

using namespace testing_support;

// --- what the games do, as script lines -------------------------------------

// A name typed one key at a time, as the name box reads them.
std::string typed(const std::string& name) {
    std::string script;
    for (const char c : name) script += std::string("key ") + c + "\nidle\n";
    return script;
}

// Past the title to the menu (the score file is there: no notice).
const std::string kStart = "idle\nkey Enter\nidle\n";
// A new game at level 9 that runs right into the wall: 0 points, the worm's
// head on the last row. Then the name, and the list back to the menu.
std::string zeroGame(const std::string& name) {
    return kNewGameToItsEnd + typed(name) + "key Enter\nidle\nkey Enter\nidle\n";
}
// A new game that turns up to row 7, eats the food there (9 points) and runs
// left into the wall, the head on row 7.
std::string nineGame(const std::string& name) {
    return "key Down\nidle\nkey Enter\nwait 49\nkey Up\nwait 55\nkey Left\nwait 300\nidle\n" + typed(name) +
           "key Enter\nidle\nkey Enter\nidle\n";
}
// The settings screen from a fresh menu: sounds, or sliding, turned off.
const std::string kSoundsOff = replayKeys({"Down", "Down", "Down", "Down", "Enter", "Enter", "Esc"});
const std::string kSlidingOff = replayKeys({"Down", "Down", "Down", "Down", "Enter", "Down", "Enter", "Esc"});
// Quitting from the menu (Esc): the table is saved once the screen has
// faded, before the credits, where the script ends. Or closing the window.
const std::string kQuit = "key Esc\nwait 400\n";
const std::string kClose = "quit\n";
// A game that ends at 0 points, its name half typed when the window closes.
std::string closedInTheNameBox(const std::string& name) { return kNewGameToItsEnd + typed(name) + "quit\n"; }

constexpr int kWallRow = 12;
constexpr int kFoodRow = 7;

// --- running them -------------------------------------------------------------

pid_t startGame(const std::string& script, const std::string& name) {
    return startGameOn(DODIRUDA_REPLAY, script, name);
}

// Waits for the game to end; its status, and its output on failure.
void expectEnds(pid_t pid, const std::string& name) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ": " << readFile(name + ".out");
}

pid_t startHeld(const std::string& script, const std::string& name) {
    pid_t pid = -1;
    EXPECT_TRUE(startHeldAtItsFirstWrite(DODIRUDA_REPLAY, script, name, pid))
        << name << " never came to write: " << readFile(name + ".out");
    return pid;
}

// A held at its first write while B runs whole, then A to its end.
void runInterleaved(const std::string& scriptA, const std::string& scriptB) {
    const pid_t a = startHeld(scriptA, "a");
    expectEnds(startGame(scriptB, "b"), "b");
    ::kill(a, SIGCONT);
    expectEnds(a, "a");
}

// --- what the folder holds -----------------------------------------------------

struct Entry {
    std::string name;
    int score;
};

class TwoGames : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        writeMinimalGameFiles();
        startingTable();
    }

    // A table of scores below zero, so that any game qualifies, with both
    // settings on, and no best worm yet.
    static void startingTable() {
        std::filesystem::remove("kiru.dat");
        highScore table = readTable();
        for (int i = 0; i < 10; ++i) {
            std::snprintf(table.nimet[i], sizeof table.nimet[i], "Vanha%d  ", i);
            table.vaikeudet[i] = 1;
            table.tulokset[i] = table.ruoat[i] = -1 - i;
        }
        ASSERT_TRUE(tallenna(table, 1, 1));
    }

    // The table as the game reads it; a notice (a file missing or altered)
    // fails the test.
    static highScore readTable() {
        ScreenDriver driver;
        driver.keepEveryFrame = false;
        driver.answerEveryKeyWith(key("Esc"));
        driver.install();
        highScore table;
        lataaasetukset(table);
        return table;
    }

    // The names (padding trimmed) and scores from the top down to the first
    // entry of the starting table.
    static std::vector<Entry> newEntries() {
        const highScore table = readTable();
        std::vector<Entry> entries;
        for (int i = 0; i < 10 && table.tulokset[i] >= 0; ++i) {
            std::string name(table.nimet[i], 8);
            name.erase(name.find_last_not_of(' ') + 1);
            entries.push_back({name, table.tulokset[i]});
        }
        return entries;
    }

    // The row of the best worm's head, or -1 without kiru.dat.
    static int bestWormRow() {
        if (!std::filesystem::exists("kiru.dat")) return -1;
        const std::string bytes = readFile("kiru.dat");
        const std::size_t second = bytes.find("\r\n") + 2;
        return std::stoi(bytes.substr(second));
    }

    void expectNothingLeftBehind() {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename();
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
            EXPECT_NE(name, "data01.lck");
        }
    }
};

bool operator==(const Entry& a, const Entry& b) { return a.name == b.name && a.score == b.score; }
void PrintTo(const Entry& e, std::ostream* os) { *os << '"' << e.name << "\" " << e.score; }

// --- results -----------------------------------------------------------------

struct ResultCase {
    const char* name;
    std::string a;  // the game that started first and is held at its first write
    std::string b;  // the game that runs whole meanwhile
    std::vector<Entry> table;
    int bestWormRow;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class Results : public TwoGames, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(Results, AreNeverUndoneByTheOtherGame) {
    const ResultCase& c = GetParam();
    runInterleaved(c.a, c.b);
    EXPECT_EQ(newEntries(), c.table);
    EXPECT_EQ(bestWormRow(), c.bestWormRow);
    expectNothingLeftBehind();
}

const ResultCase kResults[] = {
    // A, started before B entered its result, then only quits or closes.
    {"b_enters_a_quits", kStart + kQuit, kStart + nineGame("TWO") + kQuit, {{"TWO", 9}}, kFoodRow},
    {"b_enters_a_closes", kStart + kClose, kStart + nineGame("TWO") + kQuit, {{"TWO", 9}}, kFoodRow},
    {"b_enters_and_closes_a_quits", kStart + kQuit, kStart + nineGame("TWO") + kClose, {{"TWO", 9}}, kFoodRow},
    // Both enter: the lower score goes below, and the best worm stays the
    // best result's, though A's stale table had A's result first.
    {"b_enters_higher_a_enters_lower",
     kStart + zeroGame("ONE") + kQuit,
     kStart + nineGame("TWO") + kQuit,
     {{"TWO", 9}, {"ONE", 0}},
     kFoodRow},
    {"b_enters_lower_a_enters_higher",
     kStart + nineGame("ONE") + kQuit,
     kStart + zeroGame("TWO") + kQuit,
     {{"ONE", 9}, {"TWO", 0}},
     kFoodRow},
    // Of two equal scores the one merged later stands lower.
    {"equal_scores",
     kStart + zeroGame("ONE") + kClose,
     kStart + zeroGame("TWO") + kQuit,
     {{"TWO", 0}, {"ONE", 0}},
     kWallRow},
    // A's result entered as its window closes with the name box open.
    {"a_closed_in_the_name_box",
     kStart + closedInTheNameBox("ON"),
     kStart + nineGame("TWO") + kQuit,
     {{"TWO", 9}, {"ON", 0}},
     kFoodRow},
    // B entered before A's first write and A enters twice.
    {"a_enters_twice",
     kStart + zeroGame("ONE") + nineGame("THREE") + kQuit,
     kStart + zeroGame("TWO") + kQuit,
     {{"THREE", 9}, {"TWO", 0}, {"ONE", 0}},
     kFoodRow},
};

INSTANTIATE_TEST_SUITE_P(WhenTheGames, Results, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever lies at the name of the lock file earlier versions took, or where
// no file can be made, the folder's lock holds: neither result is lost.
struct FolderCase {
    const char* name;
    std::function<void()> make;
};

const FolderCase kFolders[] = {
    {"a_directory_at_the_old_lock", [] { std::filesystem::create_directory("data01.lck"); }},
    {"a_link_at_the_old_lock",
     [] {
         writeFile("muu.txt", "");
         std::filesystem::create_symlink("muu.txt", "data01.lck");
     }},
    {"files_writable_but_none_made",
     [] {
         writeFile("kiru.dat", "");
         std::filesystem::permissions(".", std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
     }},
};

class Folders : public TwoGames, public ::testing::WithParamInterface<FolderCase> {
protected:
    void TearDown() override {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        TwoGames::TearDown();
    }
};

TEST_P(Folders, LockAllTheSame) {
    GetParam().make();
    runInterleaved(kStart + zeroGame("ONE") + kQuit, kStart + nineGame("TWO") + kQuit);
    EXPECT_EQ(newEntries(), (std::vector<Entry>{{"TWO", 9}, {"ONE", 0}}));
    EXPECT_EQ(bestWormRow(), kFoodRow);
}

INSTANTIATE_TEST_SUITE_P(WithThe, Folders, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// --- settings ----------------------------------------------------------------

struct SettingsCase {
    const char* name;
    std::string a;
    std::string b;
    int sounds;
    int menuscroll;
    std::vector<Entry> table;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class Settings : public TwoGames, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(Settings, StayAsTheGameThatChangedThemLeftThem) {
    const SettingsCase& c = GetParam();
    runInterleaved(c.a, c.b);
    const highScore table = readTable();
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_EQ(menuscroll, c.menuscroll);
    EXPECT_EQ(newEntries(), c.table);
    expectNothingLeftBehind();
}

const SettingsCase kSettings[] = {
    {"b_changes_a_quits", kStart + kQuit, kStart + kSoundsOff + kQuit, 0, 1, {}},
    {"b_changes_a_closes", kStart + kClose, kStart + kSoundsOff + kQuit, 0, 1, {}},
    {"each_changes_one", kStart + kSlidingOff + kQuit, kStart + kSoundsOff + kQuit, 0, 0, {}},
    {"both_change_the_same", kStart + kSoundsOff + kQuit, kStart + kSoundsOff + kQuit, 0, 1, {}},
    {"b_changes_a_enters", kStart + zeroGame("ONE") + kQuit, kStart + kSoundsOff + kQuit, 0, 1, {{"ONE", 0}}},
    {"a_changes_b_enters", kStart + kSoundsOff + kQuit, kStart + nineGame("TWO") + kQuit, 0, 1, {{"TWO", 9}}},
    {"a_changes_b_enters_and_changes",
     kStart + kSlidingOff + kClose,
     kStart + kSoundsOff + nineGame("TWO") + kQuit,
     0,
     0,
     {{"TWO", 9}}},
};

INSTANTIATE_TEST_SUITE_P(WhenTheGames, Settings, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

// --- at the same moment ------------------------------------------------------

// Two games started together, each entering a result and quitting, with
// nothing held: their writes fall as they fall, and neither loses.
TEST_F(TwoGames, StartedTogetherBothKeepTheirResults) {
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        startingTable();
        const pid_t a = startGame(kStart + zeroGame("ONE") + kQuit, "a");
        const pid_t b = startGame(kStart + nineGame("TWO") + kClose, "b");
        expectEnds(a, "a");
        expectEnds(b, "b");
        EXPECT_EQ(newEntries(), (std::vector<Entry>{{"TWO", 9}, {"ONE", 0}}));
        EXPECT_EQ(bestWormRow(), kFoodRow);
        expectNothingLeftBehind();
    }
}

}  // namespace
