// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the game does with each kind of bad file in the place of each file it
// reads: empty, cut short, huge dimensions, lines of 100000 characters,
// words, negative and out-of-range numbers, a directory, a FIFO (which no
// one writes: the way to make a file unreadable when the tests run as
// root), a symbolic link loop, and paths. Every case runs in a child process
// of its own under a time limit, so that a reader that hangs or crashes shows
// as such; the child describes in one line what the game did, and each table
// gives the line expected. docs/hostile-files.md lists the same cases.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "game/state.h"
#include "game/worm.h"
#include "scores/highscore.h"
#include "scores/paraskiru.h"
#include "scores/proof.h"
#include "scores/replay.h"
#include "settings/settings.h"
#include "shells/kuoret.h"
#include "shells/kuoriluokka.h"
#include "shells/varit.h"
#include "support/recorded_game.h"
#include "support/screen_test.h"
#include "textfile/linetab.h"
#include "timing/keys.h"
#include "titles/titles.h"

namespace {

using namespace testing_support;

// What stands where the game looks for a file.
struct BadFile {
    // Only Bytes uses the bytes member; for the other kinds place() decides what goes on disk, the
    // 10 GB of Huge included. The default is an empty regular file.
    enum class Kind { Bytes, Missing, Directory, Fifo, SymlinkLoop, Huge, LinkToADevice } kind = Kind::Bytes;
    std::string bytes;
};

// A std::string carries its length, so contents may hold zero bytes and may be empty. An empty
// file and a missing one are different cases.
BadFile bytes(std::string b) { return {BadFile::Kind::Bytes, std::move(b)}; }
const BadFile kMissing{BadFile::Kind::Missing, ""};
const BadFile kDirectory{BadFile::Kind::Directory, ""};
const BadFile kFifo{BadFile::Kind::Fifo, ""};
const BadFile kSymlinkLoop{BadFile::Kind::SymlinkLoop, ""};
// A sparse file of 10 GB, not a byte of it written.
const BadFile kHuge{BadFile::Kind::Huge, ""};
const BadFile kLinkToADevice{BadFile::Kind::LinkToADevice, ""};

// Works in the current directory, and the tests call it before inChild() forks, so the child finds
// the file in place. It returns void because ASSERT_EQ needs that; a failed assertion leaves this
// function only, not the test that called it.
void place(const std::string& name, const BadFile& file) {
    switch (file.kind) {
        case BadFile::Kind::Bytes: writeFile(name, file.bytes); break;
        case BadFile::Kind::Missing: break;
        case BadFile::Kind::Directory: std::filesystem::create_directory(name); break;
        case BadFile::Kind::Fifo: ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); break;
        // Two links that point at each other, so following either never arrives at a file. The
        // first dangles until the second closes the loop. Link targets are resolved from the
        // link's own directory, which works here because the names are plain ones without a
        // folder.
        case BadFile::Kind::SymlinkLoop:
            std::filesystem::create_symlink(name + ".loop", name);
            std::filesystem::create_symlink(name, name + ".loop");
            break;
        // The file has to exist before truncate() can stretch it. 10LL << 30 is 10 * 1073741824 =
        // 10737418240 bytes; without the LL the shift would overflow an int.
        case BadFile::Kind::Huge:
            writeFile(name, "");
            ASSERT_EQ(::truncate(name.c_str(), 10LL << 30), 0);
            break;
        // The target exists and can be opened, but it is no regular file, so this case differs
        // from a dangling link and from the loop.
        case BadFile::Kind::LinkToADevice: std::filesystem::create_symlink("/dev/null", name); break;
    }
}

// The last line gets its end too, so a file cut in the middle of a line has to be written out by
// hand, as CutMidLine does. No lines give an empty text.
std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string repeatLine(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line + "\r\n";
    return text;
}

// What the game printed on its terminal, each distinct line once with the
// number of times it came.
std::string printed(const std::string& file) {
    // The lines "a", "b", "a" become: prints "a" x2, then prints "b". Order is that of first
    // appearance, so the expected strings depend on which message comes first but not on how
    // repeats are interleaved.
    std::istringstream lines(readFile(file));
    std::vector<std::string> order;
    std::map<std::string, int> times;
    for (std::string line; std::getline(lines, line);) {
        // Indexing the map makes a count of 0 for a line not met before, so the test is true just
        // once for each distinct line.
        if (times[line]++ == 0) order.push_back(line);
    }
    std::string said;
    for (const std::string& line : order) {
        said += "; prints \"" + line + "\"";
        if (times[line] > 1) said += " x" + std::to_string(times[line]);
    }
    return said;
}

// Runs what in a child process whose terminal output goes to a file, and
// returns the child's account of it with what it printed, or how it failed.
std::string inChild(const std::function<std::string()>& what) {
    // The child reports through this pipe as text instead of by assertions: an EXPECT that failed
    // inside what would be noted in the child's copy of the test state and lost with it.
    int channel[2];
    // This text equals none of the expected lines, so the test fails instead of passing without
    // having run the game.
    if (::pipe(channel) != 0) return "no pipe";
    // Output still waiting in the stdio buffers would be copied by fork(), and the child's own
    // flush would then put the parent's text into terminal.txt as if the game had printed it.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        // Truncating matters where one test runs two children in turn, as FixedPicture does: the
        // second must not report what the first printed. Standard output and standard error are
        // made copies of this one descriptor, so they share a file position and do not overwrite
        // each other.
        const int out = ::open("terminal.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::alarm(10);
        // The alarm set just above is the time limit: after ten seconds SIGALRM kills the child,
        // and the parent reports that as a hang.
        std::string said;
        // Under the headless support the end of the program and a wait without input arrive as
        // exceptions. What what() had gathered so far is lost then, so the account consists of the
        // ending and the printed lines alone.
        try {
            said = what();
        } catch (const headless::ProgramEnded& ended) {
            said = "ends with status " + std::to_string(ended.status);
        } catch (const headless::OutOfInput&) {
            said = "waits for a key that never comes";
        }
        // The flush has to come before printed() reads the file, or messages still in the buffers
        // would be missing from the account.
        std::fflush(stdout);
        std::fflush(stderr);
        said += printed("terminal.txt");
        // _exit() leaves without the exit handlers and static destructors inherited from the test
        // program, which are the parent's to run.
        if (::write(channel[1], said.data(), said.size()) < 0) ::_exit(1);
        ::_exit(0);
    }
    ::close(channel[1]);
    // The parent's copy of the writing end has to be closed by now; while it stayed open, the loop
    // below would never see the end of the pipe.
    std::string said;
    char chunk[512];
    // Reads to the end before waiting for the child. The other way round, an account longer than
    // the pipe holds would block the child in write() and the parent in waitpid().
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;) said.append(chunk, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal comes before anything the child may have sent. SIGALRM is told apart
    // because it is the time limit's signal, not a fault in the game.
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status) == SIGALRM ? "hangs" : "crashes with signal " + std::to_string(WTERMSIG(status));
    }
    return said;
}

// Answers every wait for a key with Esc; the driver's key waits count them
// and keep the frame on show at each.
void answerEsc(ScreenDriver& keys) {
    keys.answerEveryKeyWith(key("Esc"));
    keys.install();
}

// Asks about the name itself and does not follow links: a link loop and a link to /dev/null are
// both "a link". The overload with an error code keeps a failed lookup from throwing. The words
// returned become part of the expected lines.
std::string fileKind(const std::string& name) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(name, error);
    if (error || status.type() == std::filesystem::file_type::not_found) return "missing";
    switch (status.type()) {
        case std::filesystem::file_type::regular: return "a file";
        case std::filesystem::file_type::directory: return "a directory";
        case std::filesystem::file_type::fifo: return "a FIFO";
        case std::filesystem::file_type::symlink: return "a link";
        default: return "something else";
    }
}

// A case's file is made in the test's own directory, when the test runs.
struct Case {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its table.
    const char* name;
    // A function and not a ready BadFile, since some cases let the game write a valid file first,
    // and that must not happen while the tables are being built.
    std::function<BadFile()> file;
    // Compared whole with what inChild() returns, so the messages printed and their counts belong
    // to it.
    std::string expected;
};

// For contents known in advance. The lambda holds its own copy, so a temporary may be passed.
std::function<BadFile()> fixed(BadFile file) {
    return [file] { return file; };
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }
// GoogleTest finds this by argument lookup and uses it to name the parameter in its output;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// --- data01.dat --------------------------------------------------------------

// A score file the game wrote itself, as lines without their ends: the
// default table but for a first place of 500 points at level 5, and both
// settings off.
std::vector<std::string> validScoreLines() {
    // Runs in the test process, ahead of the fork, and calls the game's own tallenna(), so the
    // lines follow the format the game writes at present.
    ScreenDriver keys;
    answerEsc(keys);
    highScore table;
    // Nine bytes are the eight characters of the name and the terminating zero.
    std::memcpy(table.nimet[0], "Pelaaja ", 9);
    table.tulokset[0] = 500;
    table.vaikeudet[0] = 5;
    table.ruoat[0] = 100;
    // Both settings are 1 when no file is read, so saving zeros lets the cases tell a setting
    // taken from the file from one left at its default.
    sounds = 0;
    menuscroll = 0;
    tallenna(table);
    std::istringstream text(readFile("data01.dat"));
    // The name must be free again, since place() is about to put the case's own file there.
    std::filesystem::remove("data01.dat");
    std::vector<std::string> lines;
    // getline() stops at the line feed, so the carriage return is still the last character. It is
    // dropped here and crlf() puts both back.
    for (std::string line; std::getline(text, line);) lines.push_back(line.substr(0, line.size() - 1));
    headless::reset();
    return lines;
}

// Line numbers count from 1, as an editor shows them. A number past the end makes at() throw, so a
// case cannot quietly test an unchanged file.
std::function<BadFile()> scoreFileWith(int line, const std::string& value) {
    return [line, value] {
        std::vector<std::string> lines = validScoreLines();
        lines.at(line - 1) = value;
        return bytes(crlf(lines));
    };
}

bool isDefaultTable(const highScore& table) {
    // Entry 0 is "Vorkki0 " with 90 points, entry 1 "Vorkki1 " with 81, and so on down to "Vorkki9
    // " with 9. Exactly eight characters are compared. Levels and foods are not looked at.
    for (int i = 0; i < 10; ++i) {
        const std::string name = std::string("Vorkki") + static_cast<char>('0' + i) + " ";
        if (std::string(table.nimet[i], 8) != name || table.tulokset[i] != 90 - 9 * i) return false;
    }
    return true;
}

// Worm-colour pixels of the notice's second line, as the frame shows them.
int secondLinePixels(const std::vector<std::uint8_t>& frame) {
    // The number of pixels serves as a fingerprint of the text: two notices can be told apart only
    // as long as their counts differ.
    return countIndex(frame.data(), 80, 35, 167, 15, colour::kWorm);
}

// Draws the text as the game does and measures it in the same rectangle, so no pixel count is
// written into the test. It overwrites dblbuf, which the caller has to clear afterwards.
int secondLinePixels(const char* text) {
    std::vector<std::uint8_t> frame(kScreenBytes, 0);
    std::memcpy(dblbuf, frame.data(), kScreenBytes);
    ::text(text, 80, 35, colour::kWorm);
    frame.assign(dblbuf, dblbuf + kScreenBytes);
    return secondLinePixels(frame);
}

std::string startUpWithScoreFile() {
    // The colours and the font are set by hand because this child loads neither a scheme nor a
    // font picture. With the font filled with ones, text leaves pixels that can be counted. This
    // must be done before the two notices are measured.
    paletti[kWormColour] = colour::kWorm;
    paletti[kPanelColour] = colour::kPanel;
    std::memset(font, 1, sizeof font);
    const int missingNotice = secondLinePixels(
        "ei l\x94"
        "ydy. Se luodaan");
    const int alteredNotice = secondLinePixels("on muuteltu Se luodaan");
    // Measuring the notices drew into dblbuf; the start-up must begin from a blank screen, or
    // leftovers would be counted with its notice.
    std::memset(kuva, 0, sizeof kuva);
    std::memset(dblbuf, 0, sizeof dblbuf);

    // The driver comes before the table because building a highScore is already part of the
    // start-up and may stop for a key.
    ScreenDriver keys;
    answerEsc(keys);
    highScore table;
    lataaasetukset(table);
    std::string said;
    // A notice waits for a key, so no recorded wait means that nothing was shown. Otherwise the
    // frame at the first wait is compared with both measured notices.
    if (keys.keyWaits.empty()) {
        said = "no notice";
    } else {
        const int shown = secondLinePixels(keys.keyWaits[0].frame);
        said = shown == missingNotice   ? "missing-file notice"
               : shown == alteredNotice ? "altered-file notice"
                                        : "an unknown notice";
    }
    said += isDefaultTable(table) ? ", default table" : ", the file's table";
    said += ", sounds " + std::to_string(sounds) + ", menuscroll " + std::to_string(menuscroll);

    // The orderly end writes the table; the next start must take it silently.
    const std::string before = fileKind("data01.dat");
    tallenna(table);
    if (fileKind("data01.dat") != "a file") return said + "; quitting leaves data01.dat " + before;
    // A fresh driver, so that only waits made while next is built are counted. One wait here would
    // mean that the game rejects a file it has just written itself.
    ScreenDriver again;
    answerEsc(again);
    highScore next;
    return said + (again.keyWaits.empty() ? "; quitting saves a file the next start reads silently"
                                          : "; quitting saves a file the next start rejects");
}

class ScoreFile : public GameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ScoreFile, AtStartUpAndQuit) {
    place("data01.dat", GetParam().file());
    EXPECT_EQ(inChild(startUpWithScoreFile), GetParam().expected);
}

// Strings and tables at namespace level are initialised from top to bottom, so these two have to
// stand above the tables that join them to other text.
const std::string kSaves = "; quitting saves a file the next start reads silently";
const std::string kNotice = "; prints \"Liian vähän rivejä\"";

const Case kScoreFileCases[] = {
    {"Valid", [] { return bytes(crlf(validScoreLines())); },
     "no notice, the file's table, sounds 0, menuscroll 0" + kSaves},
    {"Missing", fixed(kMissing), "missing-file notice, default table, sounds 1, menuscroll 1" + kSaves},
    {"Empty", fixed(bytes("")),
     "altered-file notice, default table, sounds 1, menuscroll 1" + kSaves + kNotice + " x111"},
    {"CutAfterTheTable",
     [] {
         // Keeps the first 119 of 121 lines, which drops both setting lines and leaves the table
         // whole.
         const std::vector<std::string> valid = validScoreLines();
         return bytes(crlf(std::vector<std::string>(valid.begin(), valid.begin() + 119)));
     },
     "no notice, the file's table, sounds 1, menuscroll 1" + kSaves + kNotice},
    {"SettingOf100000Digits", scoreFileWith(120, std::string(100000, '1')),
     "no notice, the file's table, sounds 1, menuscroll 0" + kSaves},
    {"SettingNotANumber", scoreFileWith(121, "kyllä"), "no notice, the file's table, sounds 0, menuscroll 0" + kSaves},
    {"SettingNegative", scoreFileWith(120, "-1"), "no notice, the file's table, sounds 1, menuscroll 0" + kSaves},
    {"SettingOutOfRange", scoreFileWith(121, "2"), "no notice, the file's table, sounds 0, menuscroll 1" + kSaves},
    {"AllWords", fixed(bytes(repeatLine("sata", 121))), "no notice, the file's table, sounds 0, menuscroll 0" + kSaves},
    {"ScoreBeyondAnInt", fixed(bytes(repeatLine("99999999999", 121))),
     "altered-file notice, default table, sounds 1, menuscroll 1" + kSaves},
    {"TooManyLines", fixed(bytes(repeatLine("1", 64000))),
     "ends with status 0; prints \"Linetab max reached, too many lines in file!\""},
    {"Directory", fixed(kDirectory),
     "missing-file notice, default table, sounds 1, menuscroll 1; quitting leaves data01.dat a directory; prints "
     "\"dodiruda: data01.dat was not saved: Is a directory\""},
    {"Fifo", fixed(kFifo), "missing-file notice, default table, sounds 1, menuscroll 1" + kSaves},
    {"SymlinkLoop", fixed(kSymlinkLoop), "missing-file notice, default table, sounds 1, menuscroll 1" + kSaves},
    // Read no further than 1 MiB, where no line has ended yet.
    {"Sparse10GB", fixed(kHuge),
     "altered-file notice, default table, sounds 1, menuscroll 1" + kSaves + kNotice + " x111"},
    {"LinkToADevice", fixed(kLinkToADevice),
     "missing-file notice, default table, sounds 1, menuscroll 1; quitting leaves data01.dat a link; prints "
     "\"dodiruda: data01.dat was not saved: it leads to /dev/null, which is not a regular file\""},
};

INSTANTIATE_TEST_SUITE_P(BadInputs, ScoreFile, ::testing::ValuesIn(kScoreFileCases), caseName);

// --- data01.rpl --------------------------------------------------------------

// The replay of a game that earns the default table's last entry: up to the
// first food, left along its row to the wall; 9 points at level 9.
replay::Replay lastEntrysGame() {
    Steering steering;
    // Steps are counted from 1: Up goes in at step 1, nothing at steps 2 to 5, Left at step 6, and
    // nothing from there to the end of the game.
    steering.keys = [](int step, const GameState&) {
        return step == 1 ? std::vector<Key>{key("Up")} : step == 6 ? std::vector<Key>{key("Left")} : std::vector<Key>{};
    };
    const RecordedGame played = playRecorded(9, steering);
    // The game was played in the test process itself, and the child inherits its globals, so they
    // are put back before the fork. The replay is still held by played and is copied after that.
    headless::reset();
    resetGameGlobals();
    replay::Replay game = *played.replay;
    // Eight characters without a terminating zero. They have to equal the name of the default
    // table's entry with 9 points, or the replay belongs to no entry. The name is set before
    // encodeFile(), so the hash in the file covers it.
    std::memcpy(game.name.data(), "Vorkki9 ", 8);
    return game;
}

std::function<BadFile()> replayFileWith(const std::function<std::string(std::string)>& change) {
    // The change is made to the finished text, after the hashes were worked out, so an edit here
    // is like one made by hand in the file.
    return [change] { return bytes(change(replay::encodeFile({lastEntrysGame()}))); };
}

// The game at start-up and at its end (the default table, data01.dat being
// missing), and --verify on the file as it was placed.
std::string replaysAtStartUpAndQuit() {
    // Read first, because saving further down may replace the file, and the proof is meant for the
    // file as it was placed.
    const std::optional<std::string> placed = replay::readSmallFile("data01.rpl", replay::kMaxFileBytes);
    std::string said;
    if (!placed) {
        said = "verify cannot read it";
    } else {
        // There are two levels of refusal: error rejects the file as a whole, while a file that
        // could be read may still hold replays that do not prove. Adding the ok flags counts those
        // that do.
        const replay::Proofs proofs = replay::prove(*placed);
        int ok = 0;
        for (const replay::Proof& proof : proofs.replays) ok += proof.ok;
        said = !proofs.error.empty()
                   ? "verify refuses it: " + proofs.error
                   : "verify proves " + std::to_string(ok) + " of " + std::to_string(proofs.replays.size());
    }
    // With data01.dat missing, the game shows its notice while the table is built. The driver
    // answers it with Esc, and the report leaves it out.
    ScreenDriver keys;
    answerEsc(keys);
    highScore table;
    said += "; the game takes " + std::to_string(table.replays.size()) + " replays";
    const std::string before = fileKind("data01.rpl");
    saveScores(table);
    said += "; quitting leaves data01.rpl " + fileKind("data01.rpl");
    // The count is read back from the disk, and only where a file has replaced or followed
    // something that was there before. A FIFO, a directory or a link is named without a count.
    if (fileKind("data01.rpl") == "a file" && before != "missing") {
        said += " keeping " + std::to_string(replay::readFolder().size());
    }
    return said;
}

class ReplayFile : public GameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ReplayFile, AtStartUpQuitAndVerify) {
    place("data01.rpl", GetParam().file());
    EXPECT_EQ(inChild(replaysAtStartUpAndQuit), GetParam().expected);
}

// Ends right after the file's name; each case adds a space and what should be left there.
const std::string kLeavesNone = "; the game takes 0 replays; quitting leaves data01.rpl";

// Names are stored as character codes, so "name 86" is the V of "Vorkki9 ". Should the searched
// text ever vanish from the format, find() gives npos and replace() throws, so the case fails
// instead of testing an unchanged file. Both edits keep the length of the file.
const Case kReplayFileCases[] = {
    {"Valid", replayFileWith([](std::string text) { return text; }),
     "verify proves 1 of 1; the game takes 1 replays; quitting leaves data01.rpl a file keeping 1"},
    // The name is under the end line's hash: renamed by hand, it belongs to
    // no entry and proves nothing.
    {"Renamed", replayFileWith([](std::string text) { return text.replace(text.find("name 86"), 7, "name 87"); }),
     "verify proves 0 of 1" + kLeavesNone + " a file keeping 0"},
    {"OneKeyChanged", replayFileWith([](std::string text) { return text.replace(text.find("k 1U"), 4, "k 1D"); }),
     "verify proves 0 of 1" + kLeavesNone + " a file keeping 0"},
    {"CutShort", replayFileWith([](std::string text) { return text.substr(0, text.size() - 30); }),
     "verify proves 0 of 1" + kLeavesNone + " a file keeping 0"},
    {"Missing", fixed(kMissing), "verify cannot read it" + kLeavesNone + " missing"},
    {"Empty", fixed(bytes("")),
     "verify refuses it: not a replay file of this game" + kLeavesNone + " a file keeping 0"},
    {"Words", fixed(bytes(repeatLine("sata", 121))),
     "verify refuses it: not a replay file of this game" + kLeavesNone + " a file keeping 0"},
    {"LineOf100000Digits", fixed(bytes("dodiruda replays 1\r\nreplay 1 9 9 " + std::string(100000, '9') + "\r\n")),
     "verify proves 0 of 1" + kLeavesNone + " a file keeping 0"},
    {"NumbersBeyondAnInt",
     fixed(bytes("dodiruda replays 1\r\nreplay 1 99999999999 9 -99999999999\r\nname 1 2 3 4 5 6 7 8\r\nend\r\n")),
     "verify proves 0 of 1" + kLeavesNone + " a file keeping 0"},
    {"TooManyLines", fixed(bytes("dodiruda replays 1\r\n" + repeatLine("", 64000))),
     "verify refuses it: more lines than a replay file may have" + kLeavesNone + " a file keeping 0"},
    {"Directory", fixed(kDirectory), "verify cannot read it" + kLeavesNone + " a directory"},
    {"Fifo", fixed(kFifo), "verify cannot read it" + kLeavesNone + " a FIFO"},
    {"SymlinkLoop", fixed(kSymlinkLoop), "verify cannot read it" + kLeavesNone + " a link"},
};

INSTANTIATE_TEST_SUITE_P(BadInputs, ReplayFile, ::testing::ValuesIn(kReplayFileCases), caseName);

// --- kiru.dat ----------------------------------------------------------------

// The best worm as the game saves it: segments along row 5 from column 2.
std::vector<std::string> wormLines(int segments) {
    std::vector<std::string> lines;
    for (int i = 0; i < 220; ++i) {
        lines.push_back(std::to_string(i < segments ? 2 + i : 0));
        lines.push_back(std::to_string(i < segments ? 5 : 0));
    }
    return lines;
}

// The five-segment worm with some of its lines replaced: line number, text.
std::string wormWith(const std::vector<std::pair<int, std::string>>& changes) {
    std::vector<std::string> lines = wormLines(5);
    // Line numbers count from 1 here as well, and at() throws on one beyond 440.
    for (const auto& [line, text] : changes) lines.at(line - 1) = text;
    return crlf(lines);
}

// Cells of the grid, the part outside the play field included, whose
// segment square is filled in the worm colour.
int wormCells(const std::uint8_t* frame) {
    int cells = 0;
    // Squares of 6 by 6 pixels stand 8 pixels apart, and one counts only if all 36 pixels have the
    // worm colour. The bounds keep the last square inside the frame. Segments on the same cell
    // count once.
    for (int y = 0; y + 6 <= kScreenHeight; y += 8) {
        for (int x = 0; x + 6 <= kScreenWidth; x += 8) cells += countIndex(frame, x, y, 6, 6, colour::kWorm) == 36;
    }
    return cells;
}

std::string showBestWorm() {
    paletti[kWormColour] = colour::kWorm;
    // Indices 100 to 106 repeat every seven pixels, so no six neighbours in a row are alike and no
    // bare piece of background can pass for a filled square.
    for (int i = 0; i < kScreenBytes; ++i) kuva[i] = static_cast<std::uint8_t>(100 + i % 7);
    std::memcpy(dblbuf, kuva, kScreenBytes);
    // The line buffer as the start leaves it for the list screen: the last
    // line read is data01.dat's sliding setting, on.
    std::strcpy(lineTab.lineBuf, "1\n");
    ScreenDriver keys;
    answerEsc(keys);
    naytaparaskiru();
    // A return without any wait means that no worm was put on show. Otherwise the cells are
    // counted in the frame of the first wait.
    if (keys.keyWaits.empty()) return "nothing shown, no key awaited";
    return "shown until a key: a worm of " + std::to_string(wormCells(keys.keyWaits[0].frame.data())) + " cells";
}

class BestWormFile : public GameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BestWormFile, OnTheListScreensF1) {
    place("kiru.dat", GetParam().file());
    EXPECT_EQ(inChild(showBestWorm), GetParam().expected);
}

const Case kBestWormCases[] = {
    {"Valid", fixed(bytes(crlf(wormLines(5)))), "shown until a key: a worm of 5 cells"},
    {"Missing", fixed(kMissing), "nothing shown, no key awaited"},
    {"Empty", fixed(bytes("")), "shown until a key: a worm of 1 cells" + kNotice + " x439"},
    {"CutAfter10Segments",
     [] {
         const std::vector<std::string> lines = wormLines(12);
         return bytes(crlf(std::vector<std::string>(lines.begin(), lines.begin() + 20)));
     },
     "shown until a key: a worm of 11 cells" + kNotice + " x419"},
    {"LineOf100000Digits", fixed(bytes(wormWith({{5, std::string(100000, '3')}}))),
     "shown until a key: a worm of 2 cells"},
    {"WordsForOneCoordinate", fixed(bytes(wormWith({{7, "pää"}}))), "shown until a key: a worm of 5 cells"},
    {"WordsForBoth", fixed(bytes(wormWith({{7, "pää"}, {8, "häntä"}}))), "shown until a key: a worm of 3 cells"},
    {"NegativeInTheFrame", fixed(bytes(wormWith({{1, "-1"}}))), "shown until a key: a worm of 5 cells"},
    {"OutsideTheFrame", fixed(bytes(wormWith({{6, "-6"}}))), "shown until a key: a worm of 2 cells"},
    {"BeyondAnInt", fixed(bytes(wormWith({{3, "-99999999999"}}))), "shown until a key: a worm of 1 cells"},
    {"TooManyLines", fixed(bytes(repeatLine("2", 64000))),
     "ends with status 0; prints \"Linetab max reached, too many lines in file!\""},
    {"Directory", fixed(kDirectory), "nothing shown, no key awaited"},
    {"Fifo", fixed(kFifo), "nothing shown, no key awaited"},
    {"SymlinkLoop", fixed(kSymlinkLoop), "nothing shown, no key awaited"},
};

INSTANTIATE_TEST_SUITE_P(BadInputs, BestWormFile, ::testing::ValuesIn(kBestWormCases), caseName);

// --- kuoret.dat and the shell pictures ---------------------------------------

// The pictures of a game folder, each in a colour of its own; a picture that
// does not load leaves the shell picture in kNoPicture.
constexpr std::uint8_t kNoPicture = 77;
// The indices are those writePictures() uses, so the two have to change together.
const std::map<int, std::string> kPictureColours = {
    {5, "A.pcx"}, {3, "alkukuva.pcx"}, {6, "B.pcx"}, {4, "FONT3.PCX"}, {9, "sub/B.pcx"}, {kNoPicture, "none"},
};

// Without A.pcx the caller can put a bad file of that name in its place. The B.pcx in the folder
// has another index than the one beside it, so a record followed into the folder would show.
void writePictures(bool withA) {
    if (withA) writePcx("A.pcx", 5);
    writePcx("alkukuva.pcx", 3);
    writePcx("B.pcx", 6);
    writePcx("FONT3.PCX", 4);
    std::filesystem::create_directory("sub");
    writePcx("sub/B.pcx", 9);
}

std::string pictureName(std::uint8_t colour) {
    const auto found = kPictureColours.find(colour);
    return found == kPictureColours.end() ? "index " + std::to_string(colour) : found->second;
}

// Start-up's loading of the shell in use: which picture ends up as the shell,
// told by its top-left and bottom-left pixels.
std::string startUpShell() {
    // Pixels the loader does not touch keep this index and are reported as "none".
    std::memset(kuva, kNoPicture, sizeof kuva);
    ScreenDriver keys;
    answerEsc(keys);
    lataakuva();
    // One pixel from the first row and one from the last are enough, since each test picture is of
    // one colour or of two halves. A picture read only in part shows as two different names.
    const std::uint8_t top = kuva[0], bottom = kuva[(kScreenHeight - 1) * kScreenWidth];
    if (top == bottom) return "the shell is " + pictureName(top);
    return "the shell is " + pictureName(top) + " at the top, " + pictureName(bottom) + " at the bottom";
}

class ShellRecord : public GameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ShellRecord, AtStartUp) {
    writePictures(true);
    place("kuoret.dat", GetParam().file());
    EXPECT_EQ(inChild(startUpShell), GetParam().expected);
}

// A.pcx is what the game falls back on, so the good records name B.pcx; otherwise a record that
// was ignored would look the same as one that was obeyed. The valid name is padded with spaces to
// 13 characters.
const Case kShellRecordCases[] = {
    {"Valid", fixed(bytes("B.pcx        \r\n")), "the shell is B.pcx"},
    {"OtherLetterCase", fixed(bytes("b.PCX        \r\n")), "the shell is B.pcx"},
    {"Missing", fixed(kMissing), "the shell is A.pcx"},
    {"Empty", fixed(bytes("")), "the shell is A.pcx"},
    {"CutAfterTheDot", fixed(bytes("B.p")), "the shell is B.pcx"},
    {"CutBeforeTheDot", fixed(bytes("B")), "the shell is A.pcx"},
    {"LineOf100000Characters", fixed(bytes(std::string(100000, 'B') + "\r\n")), "the shell is A.pcx"},
    {"Words", fixed(bytes("puhelin\r\n")), "the shell is A.pcx"},
    {"PathIntoAFolder", fixed(bytes("sub/B.pcx\r\n")), "the shell is A.pcx"},
    {"PathUpwards", fixed(bytes("../B.pcx\r\n")), "the shell is A.pcx"},
    {"AbsolutePath", fixed(bytes("/tmp/B.pcx\r\n")), "the shell is A.pcx"},
    {"TooManyLines", fixed(bytes(repeatLine("B.pcx", 64000))),
     "ends with status 0; prints \"Linetab max reached, too many lines in file!\""},
    {"Directory", fixed(kDirectory), "the shell is A.pcx"},
    {"Fifo", fixed(kFifo), "the shell is A.pcx"},
    {"SymlinkLoop", fixed(kSymlinkLoop), "the shell is A.pcx"},
};

INSTANTIATE_TEST_SUITE_P(BadInputs, ShellRecord, ::testing::ValuesIn(kShellRecordCases), caseName);

// More shell pictures than the catalogue holds: 250 of them. The catalogue
// keeps the first 197 by name; paging down the shell screen stops at the
// last of them, and leaving records it.
std::string pageThroughAFullCatalogue() {
    kuoriluokka k;
    luekuori(k);
    // maara runs one ahead of the number of shells, hence the subtraction.
    std::string said = "the catalogue lists " + std::to_string(k.maara - 1) + " shells";
    ScreenDriver keys;
    // Waits are numbered from 0, so 0 to 29 send PgDn and the next sends Enter. From the first
    // shell to the 197th is 196 steps; thirty pages cover that if a page moves at least seven, 30
    // * 7 = 210.
    keys.atKeyWait = [](std::size_t n) { queueKey(key(n < 30 ? "PgDn" : "Enter")); };
    keys.install();
    menuscroll = 0;
    GameState game;
    nollaakiru(game.worm);
    kuoret(game);
    // The first 13 characters of the file are the padded name, without the line end.
    return said + "; 30 pages down and Enter record \"" + readFile("kuoret.dat").substr(0, 13) + "\"";
}

class ShellFolder : public GameTest {};

TEST_F(ShellFolder, MoreShellsThanTheCatalogueHolds) {
    for (int i = 0; i < 250; ++i) {
        char name[16];
        // Three digits with leading zeros make the order by name the same as the order by number,
        // so the last of the 197 kept is s196.pcx.
        std::snprintf(name, sizeof name, "s%03d.pcx", i);
        writePcx(name, static_cast<std::uint8_t>(i));
    }
    // The record names the first shell, so that the paging has the whole catalogue ahead of it.
    writeFile("kuoret.dat", "s000.pcx     \r\n");
    EXPECT_EQ(inChild(pageThroughAFullCatalogue),
              "the catalogue lists 197 shells; 30 pages down and Enter record \"s196.pcx     \"");
}

// A 320 x 200 picture whose top half is index 11 and bottom half index 12,
// coded in runs, with its palette; cut to the given size when asked.
std::string halvesPicture(std::size_t cut = std::string::npos, int width = 320, int height = 200) {
    // 11 and 12 are not among kPictureColours, so pictureName() reports them by number and they
    // cannot be mistaken for another picture.
    std::vector<std::uint8_t> pixels(kScreenBytes, 11);
    std::fill(pixels.begin() + kScreenBytes / 2, pixels.end(), 12);
    std::vector<std::uint8_t> grey(768);
    // i / 3 gives each of the 256 palette entries three equal parts, from 0, 0, 0 to 255, 255,
    // 255.
    for (int i = 0; i < 768; ++i) grey[i] = static_cast<std::uint8_t>(i / 3);
    writePcx("halves.tmp", 320, 200, pixels, grey);
    std::string picture = readFile("halves.tmp");
    std::filesystem::remove("halves.tmp");
    // Bytes 8 to 11 of a PCX header hold the last column and the last row, low byte first. A width
    // of 320 is stored as 319: 0x3F, 0x01. 65536 becomes 0xFFFF, the largest the field can hold.
    // Only the header changes; the coded pixels remain those of 320 x 200.
    picture[8] = static_cast<char>((width - 1) & 0xFF);
    picture[9] = static_cast<char>((width - 1) >> 8);
    picture[10] = static_cast<char>((height - 1) & 0xFF);
    picture[11] = static_cast<char>((height - 1) >> 8);
    return picture.substr(0, cut);
}

class ShellPicture : public GameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ShellPicture, AtStartUp) {
    writePictures(false);
    // The record names A.pcx, the file under test. If it cannot be opened, the game shows
    // alkukuva.pcx, which is why the other pictures are sound.
    writeFile("kuoret.dat", "A.pcx        \r\n");
    place("A.pcx", GetParam().file());
    EXPECT_EQ(inChild(startUpShell), GetParam().expected);
}

// Pixels past the end of the data come out as 255. A PCX header is 128 bytes, so the cut at 1000
// leaves 872 bytes, 436 runs of at most 63 pixels: 27468, fewer than the 32000 of the top half.
// The bottom is therefore 255. The tiny picture leaves the last row untouched.
const Case kShellPictureCases[] = {
    {"Valid", [] { return bytes(halvesPicture()); }, "the shell is index 11 at the top, index 12 at the bottom"},
    {"Empty", fixed(bytes("")), "the shell is index 255"},
    {"HeaderOnly", [] { return bytes(halvesPicture(128)); }, "the shell is index 255"},
    {"CutShort", [] { return bytes(halvesPicture(1000)); },
     "the shell is index 11 at the top, index 255 at the bottom"},
    {"HugeDimensions", [] { return bytes(halvesPicture(std::string::npos, 65536, 65536)); },
     "the shell is index 11 at the top, index 12 at the bottom"},
    {"Tiny", [] { return bytes(halvesPicture(std::string::npos, 2, 2)); },
     "the shell is index 11 at the top, none at the bottom"},
    {"Directory", fixed(kDirectory), "the shell is alkukuva.pcx"},
    {"Fifo", fixed(kFifo), "the shell is alkukuva.pcx"},
    {"SymlinkLoop", fixed(kSymlinkLoop), "the shell is alkukuva.pcx"},
};

INSTANTIATE_TEST_SUITE_P(BadInputs, ShellPicture, ::testing::ValuesIn(kShellPictureCases), caseName);

// --- <shell>.pal ---------------------------------------------------------------

std::string loadColours() {
    // The sevens show which colours were never set, and 77 in the sixth slot shows whether the
    // loader writes past the five of the scheme.
    const int before[kPalettiSlots] = {7, 7, 7, 7, 7, 77};
    std::memcpy(paletti, before, sizeof paletti);
    // Only a regular file is read here; opening the FIFO for reading would block until the time
    // limit.
    const std::string fileBefore = fileKind("A.pal") == "a file" ? readFile("A.pal") : "";
    // The name is given as kuoret.dat records it, padded to 13 characters; the scheme's file has
    // the same name with the ending .pal.
    lataapaletti("A.pcx        ");
    std::string said = "colours";
    std::vector<std::string> values;
    for (int i = 0; i < kSchemeColours; ++i) {
        said += " " + std::to_string(paletti[i]);
        values.push_back(std::to_string(paletti[i]));
    }
    if (paletti[kUnusedColour] != 77) said += ", the sixth changed";
    const std::string after = fileKind("A.pal");
    if (after != "a file") return said + "; A.pal is " + after;
    const std::string text = readFile("A.pal");
    // Compared byte for byte, so a file rewritten with the same values in another form would count
    // as changed.
    if (text == fileBefore) return said + "; A.pal stays as it was";
    return said + (text == crlf(values) ? "; A.pal is written with them" : "; A.pal is written with others");
}

class ColourScheme : public GameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ColourScheme, WhenTheShellIsLoaded) {
    place("A.pal", GetParam().file());
    EXPECT_EQ(inChild(loadColours), GetParam().expected);
}

// Text after the last line end counts as one more line, even when empty. "1, 10" with both ends
// has three lines: the third is empty and repeats 10, and the fourth and fifth are missing, keep
// their 7 and bring the message twice. Numbers beyond an int stop at its limits, and no range of
// colours is enforced.
const Case kColourSchemeCases[] = {
    {"Valid", fixed(bytes(crlf({"1", "2", "3", "4", "5"}))), "colours 1 2 3 4 5; A.pal stays as it was"},
    {"Missing", fixed(kMissing), "colours 1 10 20 30 40; A.pal is written with them"},
    {"Empty", fixed(bytes("")), "colours 0 7 7 7 7; A.pal stays as it was" + kNotice + " x4"},
    {"CutMidLine", fixed(bytes("1\r\n10\r\n2")), "colours 1 10 2 7 7; A.pal stays as it was" + kNotice + " x2"},
    {"CutAfterALineEnd", fixed(bytes("1\r\n10\r\n")), "colours 1 10 10 7 7; A.pal stays as it was" + kNotice + " x2"},
    {"LineOf100000Digits", fixed(bytes(crlf({std::string(100000, '9'), "2", "3", "4", "5"}))),
     "colours 2147483647 2 3 4 5; A.pal stays as it was"},
    {"Words", fixed(bytes(crlf({"punainen", "2", "3", "4", "5"}))), "colours 0 2 3 4 5; A.pal stays as it was"},
    {"Negative", fixed(bytes(crlf({"1", "-1", "3", "4", "5"}))), "colours 1 -1 3 4 5; A.pal stays as it was"},
    {"OutOfRange", fixed(bytes(crlf({"300", "-99999999999", "3", "4", "5"}))),
     "colours 300 -2147483648 3 4 5; A.pal stays as it was"},
    {"TooManyLines", fixed(bytes(repeatLine("1", 64000))),
     "ends with status 0; prints \"Linetab max reached, too many lines in file!\""},
    {"Directory", fixed(kDirectory),
     "colours 1 10 20 30 40; A.pal is a directory; prints \"dodiruda: A.pal was not saved: Is a directory\""},
    {"Fifo", fixed(kFifo), "colours 1 10 20 30 40; A.pal is written with them"},
    {"SymlinkLoop", fixed(kSymlinkLoop), "colours 1 10 20 30 40; A.pal is written with them"},
};

INSTANTIATE_TEST_SUITE_P(BadInputs, ColourScheme, ::testing::ValuesIn(kColourSchemeCases), caseName);

// --- FONT3.PCX and alkukuva.pcx ------------------------------------------------

std::string loadFont() {
    std::memset(font, kNoPicture, sizeof font);
    lataafontti();
    // One pixel is enough, because the pictures these tests supply are either missing or empty.
    return "the font picture is " + pictureName(font[0]);
}

std::string showTitle() {
    ScreenDriver keys;
    answerEsc(keys);
    alkukuva();
    // Exactly one wait is expected; a second one would be reported in the same words as none.
    return keys.keyWaits.size() == 1 ? "the title shows until a key" : "the title waits for no key";
}

// Holds its BadFile directly, since none of these cases needs a file written by the game first.
// One bad file serves for both pictures, with an expected line for each.
struct PictureCase {
    const char* name;
    BadFile file;
    std::string font;
    std::string title;
};

std::string pictureCaseName(const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; }
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class FixedPicture : public GameTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(FixedPicture, FontAndTitle) {
    place("FONT3.PCX", GetParam().file);
    place("alkukuva.pcx", GetParam().file);
    // Each picture gets a child of its own: a missing font ends the program, and in a shared child
    // the title would never be reached.
    EXPECT_EQ(inChild(loadFont), GetParam().font);
    EXPECT_EQ(inChild(showTitle), GetParam().title);
}

// The game's own message, then a line naming the picture and the launcher.
std::string noPicture(const std::string& name) {
    // Has the form printed() gives: two different lines, each printed once and therefore without a
    // count.
    return "ends with status 1; prints \"Virhe PCX-tiedoston avauksessa: Tiedostoa ei löydy!\"; prints \"dodiruda: "
           "cannot read the picture " +
           name +
           " in the current folder; start dodiruda-play, which prepares a game folder and starts the game there\"";
}
// Built here, above the table that copies them, because initialisation follows the order of the
// file.
const std::string kNoFont = noPicture("FONT3.PCX");
const std::string kNoTitle = noPicture("alkukuva.pcx");

const PictureCase kFixedPictureCases[] = {
    {"Missing", kMissing, kNoFont, kNoTitle},
    {"Empty", bytes(""), "the font picture is index 255", "the title shows until a key"},
    {"Directory", kDirectory, kNoFont, kNoTitle},
    {"Fifo", kFifo, kNoFont, kNoTitle},
    {"SymlinkLoop", kSymlinkLoop, kNoFont, kNoTitle},
};

INSTANTIATE_TEST_SUITE_P(BadInputs, FixedPicture, ::testing::ValuesIn(kFixedPictureCases), pictureCaseName);

// Found as the shells are, whatever the letter case of the name.
using FixedPictureName = GameTest;

TEST_F(FixedPictureName, AnyLetterCase) {
    // Both names are in the opposite letter case from the one the game asks for. An empty picture
    // will do: if it is found, index 255 or the title appears, and if not, the program ends with
    // status 1.
    place("font3.pcx", bytes(""));
    place("ALKUKUVA.PCX", bytes(""));
    EXPECT_EQ(inChild(loadFont), "the font picture is index 255");
    EXPECT_EQ(inChild(showTitle), "the title shows until a key");
}

}  // namespace
