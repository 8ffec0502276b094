// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The best-worm file on any bytes: naytaparaskiru reads kiru.dat and draws
// the worm it holds on the back buffer. Whatever the file says, the drawing
// stays inside the back buffer and nothing else of the game changes.
#include <vector>

#include "fuzz_support.h"
#include "scores/paraskiru.h"
#include "text_reference.h"

namespace {

std::vector<std::uint8_t> snapshot(const std::uint8_t* bytes, std::size_t size) {
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enterScratch();
    fuzz::resetMachine();
    fuzz::writeFile("kiru.dat", data, size);
    for (int i = 0; i < kScreenBytes; ++i) kuva[i] = static_cast<std::uint8_t>(i % 251);
    std::memcpy(dblbuf, kuva, kScreenBytes);
    const std::vector<std::uint8_t> shell = snapshot(kuva, kScreenBytes);
    const std::vector<std::uint8_t> glyphs = snapshot(font, kScreenBytes);
    const std::vector<std::uint8_t> colours = snapshot(palette, sizeof palette);
    int interfaceColours[kPalettiSlots];
    std::memcpy(interfaceColours, paletti, sizeof paletti);

    // A file of more lines than the line table holds ends the program.
    if (fuzz::expectedTable(data, size).tooManyLines) {
        try {
            naytaparaskiru();
        } catch (const headless::ProgramEnded& ended) {
            fuzz::check(ended.status == 0, "too many lines must end the program with status 0");
            return 0;
        }
        fuzz::fail("the best-worm file was read past the line table's capacity");
    }
    naytaparaskiru();

    fuzz::check(fuzz::keysHanded() == 1, "the best worm was not shown until a key");
    fuzz::check(snapshot(kuva, kScreenBytes) == shell, "drawing the best worm changed the shell picture");
    fuzz::check(snapshot(font, kScreenBytes) == glyphs, "drawing the best worm changed the font picture");
    fuzz::check(snapshot(palette, sizeof palette) == colours, "drawing the best worm changed the palette");
    fuzz::check(std::memcmp(interfaceColours, paletti, sizeof paletti) == 0,
                "drawing the best worm changed the interface colours");
    fuzz::check(std::memcmp(headless::presentedFrame(), dblbuf, kScreenBytes) == 0,
                "the frame shown is not the one drawn");
    return 0;
}
