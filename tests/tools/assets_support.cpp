// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "assets_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assets_test {
namespace {

// Runs the asset tool through the shell, decodes its PCX files strictly, and measures how far
// apart two palette colours are. The decoder collects format problems as text instead of throwing,
// so a test can compare the list with an empty one. It reads pixels only after the header and the
// palette marker have passed. The colour measures take 6-bit components, the scale the game uses,
// not the 8-bit ones the decoder returns.
int word(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// Scales each component to 0..1, undoes the gamma curve and weights the results; the weights add
// up to 1, so black gives 0 and 63, 63, 63 gives 1.
double luminance(const std::uint8_t* c) {
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double v = c[i] / 63.0;
        sum += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

}  // namespace

ToolRun runAssets(const std::string& arguments) {
    // The process id keeps test processes running side by side from overwriting each other's log.
    const std::filesystem::path log = std::filesystem::temp_directory_path() /
                                      ("dodiruda-assets-run-" + std::to_string(::getpid()));
    const std::string command = std::string(DODIRUDA_ASSETS) + " " + arguments + " > '" + log.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    ToolRun run;
    // A tool ended by a signal has no exit status and is reported as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(log, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(log);
    return run;
}

Pcx readPcx(const std::string& bytes) {
    Pcx pcx;
    auto problem = [&](const std::string& what) { pcx.problems.push_back(what); };
    // This minimum keeps every fixed header offset below, and the marker's position, inside the
    // string.
    if (bytes.size() < 128 + 769) {
        problem("shorter than a header and a palette");
        return pcx;
    }
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    if (byte(0) != 10) problem("maker is not 10");
    if (byte(1) != 5) problem("version is not 5");
    if (byte(2) != 1) problem("not run-length coded");
    if (byte(3) != 8) problem("not 8 bits per pixel");
    if (word(bytes, 4) != 0 || word(bytes, 6) != 0) problem("Xmin, Ymin not 0, 0");
    // The low byte comes first: 3F 01 reads as 63 + 256 = 319.
    if (word(bytes, 8) != 319 || word(bytes, 10) != 199) problem("Xmax, Ymax not 319, 199");
    if (byte(65) != 1) problem("not one plane");
    if (word(bytes, 66) != 320) problem("bytes per line not 320");
    const std::size_t paletteAt = bytes.size() - 768;
    if (byte(paletteAt - 1) != 12) problem("no palette marker 12 before the last 768 bytes");
    std::copy(bytes.begin() + static_cast<long>(paletteAt), bytes.end(), pcx.palette.begin());

    // Each line is coded on its own: a run never carries into the next line.
    std::size_t at = 128;
    for (int line = 0; line < 200 && pcx.problems.empty(); ++line) {
        int filled = 0;
        while (filled < 320) {
            if (at >= paletteAt - 1) {
                problem("pixels end early, in line " + std::to_string(line));
                return pcx;
            }
            int count = 1;
            std::uint8_t value = byte(at++);
            // C5 07 means five pixels of 7. A single pixel of C0 or above therefore needs a run of
            // one, such as C1 C8.
            if (value >= 0xC0) {
                count = value - 0xC0;
                // If the count byte stood right before the marker, this takes the marker as the
                // value. The index is still in range, and a later check reports the file.
                value = byte(at++);
            }
            if (filled + count > 320) {
                problem("a run crosses the end of line " + std::to_string(line));
                return pcx;
            }
            pcx.pixels.insert(pcx.pixels.end(), static_cast<std::size_t>(count), value);
            filled += count;
        }
    }
    if (pcx.problems.empty() && at != paletteAt - 1) problem("bytes left between the pixels and the palette");
    return pcx;
}

double contrast(const std::uint8_t* a, const std::uint8_t* b) {
    const double la = luminance(a), lb = luminance(b);
    // Taking the lighter colour first makes the argument order irrelevant. Black against white
    // gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double distance(const std::uint8_t* a, const std::uint8_t* b) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = (a[i] - b[i]) * 255.0 / 63.0;
        sum += d * d;
    }
    return std::sqrt(sum);
}

bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace assets_test
