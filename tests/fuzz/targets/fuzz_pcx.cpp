// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The PCX reader on any file: the pixels and the palette of whatever bytes a
// picture file holds, each checked against the decoding the game's pictures
// are made for.
#include <memory>
#include <vector>

#include "display/pcx.h"
#include "fuzz_support.h"

namespace {

constexpr std::uint8_t kUntouched = 0xA5;
constexpr std::uint8_t kUntouchedComponent = 42;

// The picture as the reader must decode it: width and height from bytes 8-11,
// run-length pixels from byte 128, a byte past the end read as 255; the
// count is compared only before each new byte, and nothing beyond the
// 64000-byte destination is ever written.
std::vector<std::uint8_t> expectedPixels(const std::uint8_t* data, std::size_t size) {
    auto at = [&](std::size_t offset) -> int { return offset < size ? data[offset] : 255; };
    const long long width = at(8) + 256LL * at(9) + 1;
    const long long height = at(10) + 256LL * at(11) + 1;
    const long long wanted = std::min<long long>(width * height, kScreenBytes);
    std::vector<std::uint8_t> pixels(kScreenBytes, kUntouched);
    std::size_t offset = 128;
    long long count = 0;
    while (count < wanted) {
        const int b = at(offset++);
        if (b >= 0xC0) {
            const int value = at(offset++);
            for (int run = b - 0xC0; run > 0 && count < kScreenBytes; --run) pixels[count++] = value;
        } else {
            pixels[count++] = b;
        }
    }
    return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enterScratch();
    fuzz::resetMachine();
    fuzz::writeFile("kuva.pcx", data, size);

    // Buffers of exactly the destination's size, so that a write past either
    // is caught at once.
    std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[kScreenBytes]);
    std::memset(pixels.get(), kUntouched, kScreenBytes);
    loadpcx("kuva.pcx", pixels.get());
    const std::vector<std::uint8_t> expected = expectedPixels(data, size);
    fuzz::check(std::memcmp(pixels.get(), expected.data(), kScreenBytes) == 0,
                "loadpcx decoded other pixels than the picture holds");

    std::unique_ptr<std::uint8_t[]> pal(new std::uint8_t[768]);
    std::memset(pal.get(), kUntouchedComponent, 768);
    loadpal("kuva.pcx", pal.get());
    for (int i = 0; i < 768; ++i) fuzz::check(pal[i] <= 63, "loadpal gave a component above 63");
    if (size >= 768) {
        for (int i = 0; i < 768; ++i) {
            fuzz::check(pal[i] == data[size - 768 + i] / 4, "loadpal did not read the last 768 bytes divided by 4");
        }
    }
    return 0;
}
