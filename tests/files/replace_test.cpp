// Replacing a file: the bytes written whole, no temporary file left, and on
// failure the old file kept, false returned and one line on standard error.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/game_test.h"
#include "files/replace.h"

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

    // korvaaTiedosto's result and what it wrote on standard error.
    std::pair<bool, std::string> replace(const std::string& name, const std::string& bytes) {
        ::testing::internal::CaptureStderr();
        const bool ok = korvaaTiedosto(name, bytes);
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

}  // namespace
