// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Replacing a file: the bytes written whole, no temporary file left, and on
// failure the old file kept, false returned and one line on standard error.
// Whatever lies at the temporary name is never opened; links are written
// through; the player's permissions are kept and obeyed.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/replace.h"
#include "support/game_test.h"

namespace {

using testing_support::GameTest;
using testing_support::readFile;
using testing_support::writeFile;

class Replace : public GameTest {
protected:
    // The names in the scratch directory.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) out.push_back(entry.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    // replaceFile's result and what it wrote on standard error.
    std::pair<bool, std::string> replace(const std::string& name, const std::string& bytes) {
        ::testing::internal::CaptureStderr();
        const bool ok = replaceFile(name, bytes);
        return {ok, ::testing::internal::GetCapturedStderr()};
    }
};

// One line that names the file.
void expectOneLineNaming(const std::string& error, const std::string& name) {
    EXPECT_NE(error.find(name), std::string::npos) << error;
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error.back(), '\n');
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

TEST_F(Replace, WritesANewFileByteForByte) {
    std::string bytes = "1\r\n2\r\n";
    bytes += std::string("\0\xFF\x84", 3);
    EXPECT_EQ(replace("data01.dat", bytes), std::make_pair(true, std::string()));
    EXPECT_EQ(readFile("data01.dat"), bytes);
    EXPECT_EQ(names(), std::vector<std::string>{"data01.dat"});
}

TEST_F(Replace, ReplacesALongerOldFileWhole) {
    writeFile("kiru.dat", std::string(5000, 'v'));
    EXPECT_TRUE(replace("kiru.dat", "12\r\n").first);
    EXPECT_EQ(readFile("kiru.dat"), "12\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"kiru.dat"});
}

TEST_F(Replace, WritesAnEmptyFile) {
    writeFile("tyhja.dat", "vanha");
    EXPECT_TRUE(replace("tyhja.dat", "").first);
    EXPECT_TRUE(std::filesystem::exists("tyhja.dat"));
    EXPECT_EQ(readFile("tyhja.dat"), "");
}

TEST_F(Replace, ADirectoryInTheFilesPlaceStaysAndIsReported) {
    std::filesystem::create_directory("data01.dat");
    writeFile("data01.dat/sisalla", "x");
    const auto [ok, error] = replace("data01.dat", "1\r\n");
    EXPECT_FALSE(ok);
    expectOneLineNaming(error, "data01.dat");
    EXPECT_TRUE(std::filesystem::is_directory("data01.dat"));
    EXPECT_EQ(readFile("data01.dat/sisalla"), "x");
    EXPECT_EQ(names(), std::vector<std::string>{"data01.dat"});
}

TEST_F(Replace, AMissingDirectoryIsReported) {
    const auto [ok, error] = replace("puuttuu/data01.dat", "1\r\n");
    EXPECT_FALSE(ok);
    expectOneLineNaming(error, "puuttuu/data01.dat");
    EXPECT_EQ(names(), std::vector<std::string>{});
}

// A disk that fills up while the file is written: the tests run as root, so
// the file size limit stands in for it. The limit leaves room for the
// captured standard error, which is a file too.
class FullDisk : public Replace {
protected:
    void SetUp() override {
        Replace::SetUp();
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
        Replace::TearDown();
    }
    void limitFilesTo(rlim_t bytes) {
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    void unlimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(FullDisk, KeepsTheOldFileWhole) {
    const std::string old = "777\r\n0\r\n1\r\n";
    writeFile("data01.dat", old);
    limitFilesTo(1024);
    const auto [ok, error] = replace("data01.dat", std::string(100000, '5'));
    unlimit();
    EXPECT_FALSE(ok);
    expectOneLineNaming(error, "data01.dat");
    EXPECT_EQ(readFile("data01.dat"), old);
    EXPECT_EQ(names(), std::vector<std::string>{"data01.dat"});
}

TEST_F(FullDisk, LeavesNoHalfFileWhereThereWasNone) {
    limitFilesTo(1024);
    const auto [ok, error] = replace("kiru.dat", std::string(100000, '5'));
    unlimit();
    EXPECT_FALSE(ok);
    expectOneLineNaming(error, "kiru.dat");
    EXPECT_EQ(names(), std::vector<std::string>{});
}

// --- what lies at the temporary name ----------------------------------------

// The writer in a child process with its standard error caught, so that a
// writer that opens a FIFO fails the test (the alarm ends it) instead of
// hanging it. `prepare` runs in the child first; false ends it with status 3.
struct ChildWrite {
    bool finished = false;
    int status = -1;
    std::string error;
};
ChildWrite writeInChild(const std::string& name, const std::string& bytes,
                        const std::function<bool()>& prepare = nullptr) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {false, -1, "no pipe"};
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        if (prepare && !prepare()) _exit(3);
        _exit(replaceFile(name, bytes) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    ChildWrite run;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.error.append(buffer, got);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.finished = WIFEXITED(status);
    if (run.finished) run.status = WEXITSTATUS(status);
    return run;
}

std::pair<bool, std::string> replaceInChild(const std::string& name, const std::string& bytes) {
    const ChildWrite run = writeInChild(name, bytes);
    if (!run.finished) return {false, "the writer never finished: " + run.error};
    return {run.status == 0, run.error};
}

struct LeftoverCase {
    const char* name;
    void (*make)();
};

const LeftoverCase kLeftovers[] = {
    {"plain_file", [] { writeFile("data01.dat.tmp", "half a tab"); }},
    {"read_only_file",
     [] {
         writeFile("data01.dat.tmp", "half a tab");
         std::filesystem::permissions("data01.dat.tmp", std::filesystem::perms::owner_read);
     }},
    {"fifo", [] { ASSERT_EQ(::mkfifo("data01.dat.tmp", 0644), 0); }},
    {"link_to_another_file",
     [] {
         writeFile("muu.txt", "the player's own");
         std::filesystem::create_symlink("muu.txt", "data01.dat.tmp");
     }},
    {"link_to_nothing", [] { std::filesystem::create_symlink("uusi.txt", "data01.dat.tmp"); }},
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }

class Leftover : public Replace, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(Leftover, IsRemovedAndNeverWrittenThrough) {
    writeFile("data01.dat", "old");
    GetParam().make();
    EXPECT_EQ(replaceInChild("data01.dat", "1\r\n"), std::make_pair(true, std::string()));
    EXPECT_EQ(readFile("data01.dat"), "1\r\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("data01.dat")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("data01.dat.tmp")));
    if (std::filesystem::exists("muu.txt")) {
        EXPECT_EQ(readFile("muu.txt"), "the player's own");
    }
    EXPECT_FALSE(std::filesystem::exists("uusi.txt"));
}

INSTANTIATE_TEST_SUITE_P(AtTheTemporaryName, Leftover, ::testing::ValuesIn(kLeftovers),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory cannot be removed: the file is written in place.
TEST_F(Replace, ADirectoryAtTheTemporaryNameStaysAndTheFileIsWrittenInPlace) {
    writeFile("data01.dat", "a longer old content");
    std::filesystem::create_directory("data01.dat.tmp");
    EXPECT_EQ(replace("data01.dat", "1\r\n"), std::make_pair(true, std::string()));
    EXPECT_EQ(readFile("data01.dat"), "1\r\n");
    EXPECT_TRUE(std::filesystem::is_directory("data01.dat.tmp"));
}

// Each writer has a temporary name of its own, so the name earlier versions
// used stands in nobody's way.
TEST_F(Replace, ADirectoryAtTheTemporaryNameAndNoFileStandsInNobodysWay) {
    std::filesystem::create_directory("kiru.dat.tmp");
    EXPECT_EQ(replace("kiru.dat", "1\r\n"), std::make_pair(true, std::string()));
    EXPECT_EQ(readFile("kiru.dat"), "1\r\n");
    EXPECT_TRUE(std::filesystem::is_directory("kiru.dat.tmp"));
}

// A writer killed before its rename leaves its temporary file; the next
// write removes it, but never the one another game is writing at that
// moment, which it holds locked until the file has its name.
TEST_F(Replace, RemovesWhatKilledWritersLeftButNotWhatAWriterHoldsNow) {
    writeFile("data01.dat.k1LLed.tmp", "half a table");
    writeFile("data01.dat.wr1t1n.tmp", "a table being written");
    writeFile("data01.dat.t00long.tmp", "not a name of the writer's");
    writeFile("kiru.dat.k1LLed.tmp", "another file's");
    const int held = ::open("data01.dat.wr1t1n.tmp", O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(replace("data01.dat", "1\r\n"), std::make_pair(true, std::string()));
    ::close(held);
    EXPECT_EQ(readFile("data01.dat"), "1\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"data01.dat", "data01.dat.t00long.tmp", "data01.dat.wr1t1n.tmp",
                                                 "kiru.dat.k1LLed.tmp"}));
    EXPECT_EQ(readFile("data01.dat.wr1t1n.tmp"), "a table being written");
}

// Two writers of one file at once, each many times: every file left is one
// writer's whole content, and no temporary file is left.
TEST_F(Replace, TwoWritersAtOnceNeverRenameEachOthersHalfFile) {
    const std::string contents[2] = {std::string(100000, 'a'), std::string(60000, 'b')};
    std::fflush(stderr);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            for (int round = 0; round < 100; ++round) {
                if (!replaceFile("data01.dat", contents[w])) _exit(1);
            }
            _exit(0);
        }
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ::waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    const std::string left = readFile("data01.dat");
    EXPECT_TRUE(left == contents[0] || left == contents[1]) << left.size() << " bytes";
    EXPECT_EQ(names(), std::vector<std::string>{"data01.dat"});
}

// --- links -------------------------------------------------------------------

struct LinkCase {
    const char* name;
    void (*make)();
    const char* written;  // where the bytes land
};

const LinkCase kLinks[] = {
    {"to_a_file_beside",
     [] {
         writeFile("yhteinen.dat", "old");
         std::filesystem::create_symlink("yhteinen.dat", "data01.dat");
     },
     "yhteinen.dat"},
    {"to_a_file_in_another_directory",
     [] {
         std::filesystem::create_directory("jaettu");
         writeFile("jaettu/taulu.dat", "old");
         std::filesystem::create_symlink("jaettu/taulu.dat", "data01.dat");
     },
     "jaettu/taulu.dat"},
    {"by_an_absolute_path",
     [] {
         std::filesystem::create_directory("jaettu");
         writeFile("jaettu/taulu.dat", "old");
         std::filesystem::create_symlink(std::filesystem::absolute("jaettu/taulu.dat"), "data01.dat");
     },
     "jaettu/taulu.dat"},
    // The second link's target is read from its own directory.
    {"through_two_links",
     [] {
         std::filesystem::create_directory("jaettu");
         writeFile("jaettu/taulu.dat", "old");
         std::filesystem::create_symlink("taulu.dat", "jaettu/linkki");
         std::filesystem::create_symlink("jaettu/linkki", "data01.dat");
     },
     "jaettu/taulu.dat"},
    {"to_nothing_yet", [] { std::filesystem::create_symlink("uusi.dat", "data01.dat"); }, "uusi.dat"},
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class Link : public Replace, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Link, IsWrittenWhereItLeadsAndStaysALink) {
    GetParam().make();
    const std::filesystem::path link = std::filesystem::read_symlink("data01.dat");
    EXPECT_EQ(replace("data01.dat", "1\r\n"), std::make_pair(true, std::string()));
    EXPECT_EQ(readFile(GetParam().written), "1\r\n");
    ASSERT_TRUE(std::filesystem::is_symlink("data01.dat"));
    EXPECT_EQ(std::filesystem::read_symlink("data01.dat"), link);
    EXPECT_FALSE(std::filesystem::exists(GetParam().written + std::string(".tmp")));
}

INSTANTIATE_TEST_SUITE_P(TheFileIsA, Link, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

// A link leads only to a regular file or to nothing: a device, a FIFO, a
// socket or a directory it leads to is left as it was, whoever runs the
// game (root could otherwise turn /dev/null into a plain file).
struct NotAFileCase {
    const char* name;
    const char* target;
    void (*make)();
    std::filesystem::file_type type;
};

const NotAFileCase kNotFiles[] = {
    {"device", "/dev/null", [] {}, std::filesystem::file_type::character},
    {"fifo", "putki", [] { ASSERT_EQ(::mkfifo("putki", 0666), 0); }, std::filesystem::file_type::fifo},
    {"socket", "pistoke",
     [] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "pistoke");
         ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
     },
     std::filesystem::file_type::socket},
    {"directory", "kansio", [] { std::filesystem::create_directory("kansio"); }, std::filesystem::file_type::directory},
};

void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class LinkToNoFile : public Replace, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(LinkToNoFile, IsRefusedAndLeftAsItWas) {
    const NotAFileCase& c = GetParam();
    c.make();
    std::filesystem::create_symlink(c.target, "data01.dat");
    const auto [ok, error] = replaceInChild("data01.dat", "1\r\n");
    EXPECT_FALSE(ok);
    expectOneLineNaming(error, "data01.dat");
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::status(c.target).type(), c.type);
    EXPECT_TRUE(std::filesystem::is_symlink("data01.dat"));
}

INSTANTIATE_TEST_SUITE_P(TheLinkLeadsToA, LinkToNoFile, ::testing::ValuesIn(kNotFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Links that lead round in a loop lead nowhere: the file takes their place.
TEST_F(Replace, ALinkLoopIsReplacedByTheFile) {
    std::filesystem::create_symlink("b", "data01.dat");
    std::filesystem::create_symlink("data01.dat", "b");
    EXPECT_TRUE(replace("data01.dat", "1\r\n").first);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("data01.dat")));
    EXPECT_EQ(readFile("data01.dat"), "1\r\n");
}

// --- permissions -------------------------------------------------------------

std::filesystem::perms modeOf(const std::string& name) { return std::filesystem::status(name).permissions(); }

TEST_F(Replace, TheFileKeepsThePermissionsItHad) {
    using std::filesystem::perms;
    for (const perms mode : {perms::owner_read | perms::owner_write,
                             perms::owner_all | perms::group_read | perms::group_write | perms::others_read}) {
        writeFile("kuoret.dat", "old");
        std::filesystem::permissions("kuoret.dat", mode);
        ASSERT_TRUE(replace("kuoret.dat", "A.pcx\r\n").first);
        EXPECT_EQ(modeOf("kuoret.dat"), mode);
    }
}

// Whether the file is replaced follows the rule the writer applies, for any
// user the tests run as: root may write anything, as the system lets it.
TEST_F(Replace, AFileIsReplacedExactlyWhenThePlayerMayWriteIt) {
    using std::filesystem::perms;
    for (const perms mode :
         {perms::owner_read | perms::owner_write, perms::owner_read | perms::group_read, perms::none}) {
        writeFile("data01.dat", "old");
        std::filesystem::permissions("data01.dat", mode);
        const bool writable = ::access("data01.dat", W_OK) == 0;
        ASSERT_EQ(mayWrite("data01.dat"), writable);
        const auto [ok, error] = replace("data01.dat", "1\r\n");
        EXPECT_EQ(ok, writable);
        EXPECT_EQ(readFile("data01.dat") == "1\r\n", writable || ::geteuid() == 0);
        EXPECT_EQ(error.empty(), writable);
        std::filesystem::permissions("data01.dat", perms::owner_read | perms::owner_write);
    }
}

// The same rule as a player who is not root meets it: the tests' own user,
// or nobody when the tests run as root. The scratch directory becomes that
// user's; the writer runs in a child with that user's ids.
class AsAPlayer : public Replace {
protected:
    static constexpr uid_t kNobody = 65534;

    void SetUp() override {
        Replace::SetUp();
        if (::geteuid() == 0) {
            player_ = kNobody;
            ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
        } else {
            player_ = ::geteuid();
        }
    }

    // Makes a file of the player's.
    void playersFile(const std::string& name, const std::string& bytes, std::filesystem::perms mode) {
        writeFile(name, bytes);
        ASSERT_EQ(::chown(name.c_str(), player_, player_ == kNobody ? kNobody : ::getegid()), 0);
        std::filesystem::permissions(name, mode);
    }

    // Runs the writer as the player; its result and its standard error.
    std::pair<bool, std::string> replaceAsPlayer(const std::string& name, const std::string& bytes) {
        const ChildWrite run = writeInChild(name, bytes, [this] {
            return player_ != kNobody ||
                   (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
        });
        EXPECT_TRUE(run.finished && run.status != 3) << "could not become the player";
        return {run.finished && run.status == 0, run.error};
    }

    void lockDirectory() {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                              std::filesystem::perms::group_read | std::filesystem::perms::others_read |
                                              std::filesystem::perms::group_exec | std::filesystem::perms::others_exec);
    }
    void TearDown() override {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        Replace::TearDown();
    }

    uid_t player_ = 0;
};

TEST_F(AsAPlayer, AWriteProtectedFileIsNotReplaced) {
    playersFile("data01.dat", "old", std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const auto [ok, error] = replaceAsPlayer("data01.dat", "1\r\n");
    EXPECT_FALSE(ok);
    expectOneLineNaming(error, "data01.dat");
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(readFile("data01.dat"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"data01.dat"});
}

TEST_F(AsAPlayer, AFileInADirectoryWhereNoneMayBeMadeIsWrittenInPlace) {
    using std::filesystem::perms;
    playersFile("data01.dat", "an old table, longer than the new", perms::owner_read | perms::owner_write);
    playersFile("kiru.dat", "1", perms::owner_read | perms::owner_write);
    lockDirectory();
    EXPECT_EQ(replaceAsPlayer("data01.dat", "1\r\n"), std::make_pair(true, std::string()));
    EXPECT_EQ(replaceAsPlayer("kiru.dat", "a longer new content\r\n"), std::make_pair(true, std::string()));
    EXPECT_EQ(readFile("data01.dat"), "1\r\n");
    EXPECT_EQ(readFile("kiru.dat"), "a longer new content\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"data01.dat", "kiru.dat"}));
}

TEST_F(AsAPlayer, ANewFileInADirectoryWhereNoneMayBeMadeIsReportedWithTheCause) {
    lockDirectory();
    const auto [ok, error] = replaceAsPlayer("kuoret.dat", "A.pcx\r\n");
    EXPECT_FALSE(ok);
    expectOneLineNaming(error, "kuoret.dat");
    EXPECT_NE(error.find("no temporary file could be made beside it (Permission denied)"), std::string::npos) << error;
    EXPECT_EQ(names(), std::vector<std::string>{});
}

// The system would say "Permission denied" of the device's folder; the
// cause is that the link leads to no file.
TEST_F(AsAPlayer, ALinkToADeviceIsRefusedAsNoRegularFile) {
    std::filesystem::create_symlink("/dev/null", "data01.dat");
    const auto [ok, error] = replaceAsPlayer("data01.dat", "1\r\n");
    EXPECT_FALSE(ok);
    expectOneLineNaming(error, "data01.dat");
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
}

// A disk that fills up while a file is written in place: the old content
// stays whole.
TEST_F(AsAPlayer, AFullDiskKeepsAFileWrittenInPlaceWhole) {
    using std::filesystem::perms;
    const std::string old = "777\r\n0\r\n1\r\n";
    playersFile("data01.dat", old, perms::owner_read | perms::owner_write);
    lockDirectory();
    const ChildWrite run = writeInChild("data01.dat", std::string(100000, '5'), [this] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        return setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
               (player_ != kNobody ||
                (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0));
    });
    ASSERT_TRUE(run.finished && run.status != 3) << "could not become the player";
    EXPECT_EQ(run.status, 1);
    expectOneLineNaming(run.error, "data01.dat");
    EXPECT_EQ(readFile("data01.dat"), old);
    EXPECT_EQ(names(), std::vector<std::string>{"data01.dat"});
}

// A size limit is a write error like a full disk: the writer goes on, says
// so, and leaves no temporary file.
TEST_F(Replace, AFileSizeLimitIsAWriteErrorNotTheEnd) {
    writeFile("kiru.dat", "old");
    const ChildWrite run = writeInChild("kiru.dat", std::string(100000, '5'), [] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    ASSERT_TRUE(run.finished) << "the writer was ended";
    EXPECT_EQ(run.status, 1);
    expectOneLineNaming(run.error, "kiru.dat");
    EXPECT_EQ(readFile("kiru.dat"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"kiru.dat"});
}

// A link is followed only when it is the player's or root's: one another
// user planted in a shared folder is refused with its owner named, and what
// it leads to, there or not, stays as it was.
struct LinkOwnerCase {
    const char* name;
    uid_t owner;        // kPlayer for the player's own
    const char* named;  // the owner as the refusal names it; empty when followed
};

constexpr uid_t kPlayer = static_cast<uid_t>(-1);

const LinkOwnerCase kLinkOwners[] = {
    {"the_player", kPlayer, ""},
    {"root", 0, ""},
    {"a_user_with_a_name", 1, "daemon"},
    {"a_user_without_a_name", 43210, "43210"},
};

class LinkOwner : public AsAPlayer, public ::testing::WithParamInterface<LinkOwnerCase> {};

TEST_P(LinkOwner, DecidesWhetherItIsFollowed) {
    const LinkOwnerCase& c = GetParam();
    if (::geteuid() != 0 && c.owner != kPlayer) GTEST_SKIP() << "only root makes a link of another user's";
    using std::filesystem::perms;
    std::filesystem::create_directory("koti");
    ASSERT_EQ(::chown("koti", player_, player_ == kNobody ? kNobody : ::getegid()), 0);
    playersFile("koti/avaimet", "the player's keys", perms::owner_read | perms::owner_write);
    for (const char* target : {"koti/avaimet", "koti/uusi"}) {
        SCOPED_TRACE(target);
        std::filesystem::remove("kiru.dat");
        std::filesystem::create_symlink(target, "kiru.dat");
        const uid_t owner = c.owner == kPlayer ? player_ : c.owner;
        ASSERT_EQ(::lchown("kiru.dat", owner, owner), 0);
        const auto [ok, error] = replaceAsPlayer("kiru.dat", "2\r\n");
        if (c.named[0] == '\0') {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(readFile(target), "2\r\n");
        } else {
            EXPECT_FALSE(ok);
            expectOneLineNaming(error, "kiru.dat");
            EXPECT_NE(error.find(std::string("a link of ") + c.named + "'s"), std::string::npos) << error;
            if (std::string(target) == "koti/uusi") EXPECT_FALSE(std::filesystem::exists(target));
            else EXPECT_EQ(readFile(target), "the player's keys");
        }
        EXPECT_TRUE(std::filesystem::is_symlink("kiru.dat"));
        playersFile("koti/avaimet", "the player's keys", perms::owner_read | perms::owner_write);
        std::filesystem::remove("koti/uusi");
    }
}

INSTANTIATE_TEST_SUITE_P(OfAnOwner, LinkOwner, ::testing::ValuesIn(kLinkOwners),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
