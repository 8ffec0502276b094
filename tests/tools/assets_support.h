// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the tests of dodiruda-assets share: running the tool, and reading
// the PCX files it writes as other programs read them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assets_test {

// The pictures the tool writes into a game folder, the shells first.
inline const std::vector<std::string> kShells = {"harmaa.pcx", "yosini.pcx", "lelu.pcx", "ohut.pcx"};
inline const std::vector<std::string> kPictures = {"harmaa.pcx",   "yosini.pcx", "lelu.pcx",       "ohut.pcx",
                                                   "alkukuva.pcx", "FONT3.PCX",  "alkukuva-en.pcc"};

struct ToolRun {
    int status = -1;
    std::string output;
};
// Runs dodiruda-assets with the arguments in the current directory.
ToolRun runAssets(const std::string& arguments);

// A 256-colour PCX file read by the book: the header, each line decoded on
// its own, the palette after its marker. problems lists what breaks the
// format; empty means every reader of the format can read the file.
struct Pcx {
    std::vector<std::string> problems;
    std::vector<std::uint8_t> pixels;  // 320 x 200
    std::array<std::uint8_t, 768> palette{};
};
Pcx readPcx(const std::string& bytes);

// Contrast between two palette entries of 6-bit components (1 to 21, as
// for text on a background).
double contrast(const std::uint8_t* a, const std::uint8_t* b);
// Distance between two entries in 8-bit components.
double distance(const std::uint8_t* a, const std::uint8_t* b);

// True when the program is installed.
bool haveProgram(const std::string& name);

}  // namespace assets_test
