// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// golden_frame DUMP PNG [EXPECTED]: a stored replay's frame dump (the
// frame's palette indices, then the palette's 6-bit components) as the PNG a
// player would see, so that run.sh can show a frame that differs. Given the
// expected dump too, it says which pixels and palette entries differ.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/common/png.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t kDumpBytes = platform::kScreenBytes + platform::kPaletteBytes;

bool readDump(const char* path, std::vector<std::uint8_t>& dump) {
    std::ifstream in(path, std::ios::binary);
    dump.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) dump.clear();
    if (dump.size() == kDumpBytes) return true;
    std::fprintf(stderr, "golden_frame: %s holds %zu bytes, not a frame dump of %zu\n", path, dump.size(), kDumpBytes);
    return false;
}

// Where two dumps differ: how many pixels, within which box, and which
// palette entries.
void describeDifference(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected) {
    int pixels = 0, left = platform::kScreenWidth, right = -1, top = platform::kScreenHeight, bottom = -1;
    for (int y = 0; y < platform::kScreenHeight; ++y) {
        for (int x = 0; x < platform::kScreenWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * platform::kScreenWidth + x);
            if (actual[at] == expected[at]) continue;
            ++pixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (pixels > 0) {
        std::printf("%d of %d pixels differ, within x %d-%d, y %d-%d", pixels, platform::kScreenBytes, left, right, top,
                    bottom);
    } else {
        std::printf("every pixel's index is the same");
    }
    // The first few entries name the change; the count gives its size.
    std::string entries;
    int differing = 0;
    for (int entry = 0; entry < platform::kPaletteBytes / 3; ++entry) {
        const auto first = actual.begin() + platform::kScreenBytes + entry * 3;
        if (std::equal(first, first + 3, expected.begin() + platform::kScreenBytes + entry * 3)) continue;
        if (++differing <= 16) entries += (entries.empty() ? "" : " ") + std::to_string(entry);
    }
    if (differing > 16) entries += " and " + std::to_string(differing - 16) + " more";
    std::printf("; %s\n", entries.empty() ? "the palette is the same" : ("palette entries differ: " + entries).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: golden_frame DUMP PNG [EXPECTED_DUMP]\n");
        return 2;
    }
    std::vector<std::uint8_t> dump;
    if (!readDump(argv[1], dump)) return 1;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(platform::kScreenBytes) * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(platform::kScreenBytes); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint8_t component = dump[platform::kScreenBytes + dump[i] * 3u + c];
            rgb[i * 3 + c] = platform::machine::expandComponent(component);
        }
    }
    if (!platform::writePng(argv[2], platform::kScreenWidth, platform::kScreenHeight, rgb.data())) {
        std::fprintf(stderr, "golden_frame: %s could not be written\n", argv[2]);
        return 1;
    }
    if (argc == 4) {
        std::vector<std::uint8_t> expected;
        if (!readDump(argv[3], expected)) return 1;
        describeDifference(dump, expected);
    }
    return 0;
}
