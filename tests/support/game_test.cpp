// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "support/game_test.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/pcx_writer.h"
#include "display/screen.h"
#include "settings/settings.h"
#include "support/names.h"
#include "textfile/linetab.h"
#include "texts/texts.h"
#include "timing/keys.h"
#include "timing/timer.h"

// Globals of subsystems that a test program may not link: reset when present.
extern int alku __attribute__((weak));

namespace testing_support {

// Gives tests a known starting state, files to work on, and child processes whose output they can
// check. SetUp moves into a new directory before it resets the machine and the globals, and
// TearDown moves back out, so relative names given to the file helpers fall inside that directory.
// The replay and asset helpers go through runCommand, whose child inherits the same directory.
// readDump and the pixel helpers then examine frames as rows of 320 bytes.
void resetGameGlobals() {
    std::memset(dblbuf, 0, sizeof dblbuf);
    std::memset(kuva, 0, sizeof kuva);
    std::memset(font, 0, sizeof font);
    std::memset(palette, 0, sizeof palette);
    std::memset(paletti, 0, sizeof paletti);
    Counter = 0;
    TicksPerCall = 0;
    OriginalTicks = 0;
    OldTimerHandler = nullptr;
    lineTab.lineCount = 0;
    std::memset(lineTab.lineBuf, 0, sizeof lineTab.lineBuf);
    texts::setLanguage(texts::Language::Finnish);
    resetSettings();
    // A weak symbol that nothing linked defines has a null address, so the address is tested
    // before the write.
    if (&alku != nullptr) alku = 0;
}

void GameTest::SetUp() {
    previous_ = std::filesystem::current_path();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterised tests hold slashes, as in Lines/SchemeLineTest, which would otherwise
    // make nested directories.
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    dir = std::filesystem::temp_directory_path() / ("dodiruda-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    headless::reset();
    resetGameGlobals();
}

void GameTest::TearDown() {
    // Leaves the directory before it is deleted; after a failure it stays on disk with its files.
    std::filesystem::current_path(previous_);
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file << bytes;
    // A failed ASSERT returns from this function only, so the calling test runs on with the
    // failure recorded.
    ASSERT_TRUE(file.good()) << "could not write " << name;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writePcx(const std::string& name, int width, int height, const std::vector<std::uint8_t>& pixels,
              const std::vector<std::uint8_t>& palette8bit) {
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height);
    ASSERT_EQ(palette8bit.size(), 768u);
    ASSERT_TRUE(pcx::write(name, width, height, pixels.data(), palette8bit.data()));
}

void writePcx(const std::string& name, std::uint8_t fill) {
    std::vector<std::uint8_t> grey(768);
    // The three bytes of an entry get the same value: entry 200 is bytes 600 to 602, and each
    // divides to 200.
    for (int i = 0; i < 768; ++i) grey[i] = static_cast<std::uint8_t>(i / 3);
    writePcx(name, 320, 200, std::vector<std::uint8_t>(64000, fill), grey);
}

void writeMinimalGameFiles() {
    writePcx("alkukuva.pcx", 3);
    writePcx("FONT3.PCX", 0);
    writePcx("kuori.pcx", 5);
    writeFile("kuoret.dat", "kuori.pcx    \r\n");
}

// Nothing is clipped, so the rectangle must lie inside the frame; column x + w and row y + h are
// not counted.
int countIndex(const std::uint8_t* frame, int x, int y, int w, int h, int index) {
    int count = 0;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            if (frame[row * 320 + column] == index) ++count;
        }
    }
    return count;
}

namespace {

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // A quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
        // quote added and the quoting opened again: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

ReplayResult runCommand(const std::string& command) {
    ReplayResult result;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return result;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0) result.output.append(chunk.data(), got);
    // The pipe is released first so that the deleter does not close it a second time; the exit
    // status comes from this close.
    const int status = pclose(pipe.release());
    // A child ended by a signal gives -1, the same as a pipe that did not open.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace

ReplayResult runReplay(const std::string& script, const std::string& extraArguments) {
    writeFile("test.replay", script);
    return runCommand(std::string(DODIRUDA_REPLAY) + " " + extraArguments + " test.replay");
}

ReplayResult runReplayProgram(const std::string& arguments) {
    return runCommand(std::string(DODIRUDA_REPLAY) + " " + arguments);
}

std::string replayKeys(std::initializer_list<const char*> names) {
    std::string script;
    for (const char* name : names) {
        key(name);  // fails on a name the key table does not know
        script += std::string("key ") + name + "\nidle\n";
    }
    return script;
}

void writeGameAssets() {
    const ReplayResult result = runCommand(std::string(DODIRUDA_ASSETS) + " " + quoted("."));
    ASSERT_EQ(result.exitStatus, 0) << result.output;
}

Dump readDump(const std::string& name) {
    const std::string bytes = readFile(name);
    Dump dump;
    if (bytes.size() != 64000 + 768) {
        ADD_FAILURE() << name << " holds " << bytes.size() << " bytes";
        // Full-sized zero buffers let the caller go on indexing after the recorded failure.
        dump.frame.assign(64000, 0);
        dump.palette.assign(768, 0);
        return dump;
    }
    dump.frame.assign(bytes.begin(), bytes.begin() + 64000);
    dump.palette.assign(bytes.begin() + 64000, bytes.end());
    return dump;
}

// Stops at the first difference; a rectangle of no width or height counts as the same.
bool sameRegion(const Dump& a, const Dump& b, int x, int y, int w, int h) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            if (a.at(column, row) != b.at(column, row)) return false;
        }
    }
    return true;
}

}  // namespace testing_support
