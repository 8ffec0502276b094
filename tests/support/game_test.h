// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the tests share: a fresh headless machine and game state in an empty
// scratch directory of their own, files made on the spot, and a way to run
// the replay runner on a script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace testing_support {

// Puts every global of the game back to its value at program start.
void resetGameGlobals();

// Each test runs in a new empty directory with a reset machine and game.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path dir;

private:
    std::filesystem::path previous_;
};

void writeFile(const std::string& name, const std::string& bytes);
std::string readFile(const std::string& name);
// A 320 x 200 picture in one index with a palette whose entry i is i/4 grey,
// or whatever pixels and palette (8-bit components) the test gives.
void writePcx(const std::string& name, std::uint8_t fill = 0);
void writePcx(const std::string& name, int width, int height, const std::vector<std::uint8_t>& pixels,
              const std::vector<std::uint8_t>& palette8bit);
// The glyph picture and a plain shell with kuoret.dat naming it, enough for
// the game to start.
void writeMinimalGameFiles();

// Counts pixels of the presented frame (or of a buffer) with the index in the
// rectangle.
int countIndex(const std::uint8_t* frame, int x, int y, int w, int h, int index);

// Runs dodiruda-replay on the script in the scratch directory.
struct ReplayResult {
    int exitStatus = -1;
    std::string output;  // standard output and standard error
};
ReplayResult runReplay(const std::string& script, const std::string& extraArguments = "");
// Runs dodiruda-replay with these arguments (quoted as the shell reads them) alone.
ReplayResult runReplayProgram(const std::string& arguments);
// Script lines that press each key, named as the key table names it, on its
// own, the game given time to ask for the next.
std::string replayKeys(std::initializer_list<const char*> names);
// Writes the game's own pictures (dodiruda-assets) into the scratch directory.
void writeGameAssets();
// A dump file: 64000 indices then 768 palette components.
struct Dump {
    std::vector<std::uint8_t> frame;
    std::vector<std::uint8_t> palette;
    std::uint8_t at(int x, int y) const { return frame[y * 320 + x]; }
};
Dump readDump(const std::string& name);
// Whether two dumps show the same pixels in the rectangle.
bool sameRegion(const Dump& a, const Dump& b, int x, int y, int w, int h);

}  // namespace testing_support
