// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The PCX reader: run-length decoding, the header's size, the 255 fill of a
// file cut short, the palette's conversion, missing files, and pictures that
// do not fit the buffer.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/pcx_writer.h"
#include "display/font.h"
#include "display/pcx.h"
#include "display/screen.h"
#include "platform/headless/backend.h"
#include "support/game_test.h"
#include "timing/timer.h"

namespace {

using testing_support::GameTest;
using testing_support::writeFile;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kUntouched = 0xAA;
// The number of bytes checked behind a destination; an overrun that begins beyond them goes
// unnoticed by the guard.
constexpr int kGuard = 256;

// A PCX file as the reader sees it: a header whose only meaningful bytes are
// Xmax and Ymax, the coded pixels, and whatever follows.
std::string pcxFile(int xmax, int ymax, const Bytes& coded, std::uint8_t headerFill = 0) {
    // A PCX header is 128 bytes long, and the coded pixels start right after it.
    std::string bytes(128, static_cast<char>(headerFill));
    // The sizes are stored low byte first. They name the last column and row, not a count: 319
    // becomes 63, 1 and means 320 pixels.
    bytes[8] = static_cast<char>(xmax & 0xFF);
    bytes[9] = static_cast<char>(xmax >> 8);
    bytes[10] = static_cast<char>(ymax & 0xFF);
    bytes[11] = static_cast<char>(ymax >> 8);
    bytes.append(coded.begin(), coded.end());
    return bytes;
}

// A 64000-byte destination followed by guard bytes that must stay as they are.
struct GuardedBuffer {
    // Starts out filled with the marker, so tests can also check that pixels behind a small
    // picture were left alone.
    Bytes bytes = Bytes(kScreenBytes + kGuard, kUntouched);
    std::uint8_t* data() { return bytes.data(); }
    bool guardIntact() const {
        for (int i = kScreenBytes; i < kScreenBytes + kGuard; ++i) {
            if (bytes[i] != kUntouched) return false;
        }
        return true;
    }
};

using PcxReader = GameTest;

// A case gives the size in pixels; the test takes 1 off each for the header. Only as many bytes as
// expected holds are compared, so a case that cares where writing stops lists a kUntouched at its
// end.
struct RunCase {
    const char* name;
    int width, height;
    Bytes coded;
    Bytes expected;  // the first pixels of the destination
};

// A byte from 0xC0 up is a count in its low six bits, applied to the byte after it; a lower byte
// is a pixel itself. 0xC3 0x07 gives three 7s. The value 197 is 0xC5 and would be read as a count,
// so it needs a run of one. When the file ends early, the remaining pixels become 255, including
// those of a run whose value is missing.
const RunCase kRunCases[] = {
    {"run_of_three_7s", 3, 1, {0xC3, 0x07}, {7, 7, 7}},
    {"run_of_one_197", 1, 1, {0xC1, 0xC5}, {197}},
    {"literal_63", 1, 1, {0x3F}, {63}},
    {"literals_and_runs_mixed", 6, 1, {0x01, 0xC2, 0x00, 0x3F, 0xC2, 0xFF}, {1, 0, 0, 63, 255, 255}},
    {"run_C0_writes_nothing_and_consumes_its_value", 2, 1, {0xC0, 0x09, 0x05, 0x06}, {5, 6}},
    {"run_of_63", 63, 1, {0xFF, 0x04}, Bytes(63, 4)},
    {"run_across_the_end_of_a_row", 2, 2, {0xC3, 0x09, 0x04}, {9, 9, 9, 4}},
    // The count is tested only before a new byte: a run finishes even past
    // the end of the picture.
    {"run_past_the_end_of_the_picture", 2, 1, {0xC5, 0x07}, {7, 7, 7, 7, 7, kUntouched}},
    {"file_cut_short_after_a_literal", 4, 1, {0x01}, {1, 255, 255, 255}},
    {"file_cut_short_in_a_run", 5, 1, {0x02, 0xC4}, {2, 255, 255, 255, 255}},
    {"file_cut_short_after_the_header", 3, 2, {}, {255, 255, 255, 255, 255, 255}},
};

class PcxRuns : public PcxReader, public ::testing::WithParamInterface<RunCase> {};

TEST_P(PcxRuns, DecodeIntoTheStartOfTheDestination) {
    const RunCase& c = GetParam();
    // The header holds the last column and row, hence the - 1.
    writeFile("p.pcx", pcxFile(c.width - 1, c.height - 1, c.coded));
    GuardedBuffer dest;
    loadpcx("p.pcx", dest.data());
    EXPECT_EQ(Bytes(dest.bytes.begin(), dest.bytes.begin() + c.expected.size()), c.expected);
    EXPECT_TRUE(dest.guardIntact());
}

INSTANTIATE_TEST_SUITE_P(Cases, PcxRuns, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PcxReader, DecodingStopsAtTheSizeOfTheHeader) {
    // Xmax 9, Ymax 0: 10 pixels; the bytes after them are not pixels.
    writeFile("p.pcx", pcxFile(9, 0, Bytes(20, 0x05)));
    GuardedBuffer dest;
    loadpcx("p.pcx", dest.data());
    // The eleventh byte must still be the marker, although the file offers ten more values.
    EXPECT_EQ(Bytes(dest.bytes.begin(), dest.bytes.begin() + 11), (Bytes{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, kUntouched}));
}

TEST_F(PcxReader, TheHighBytesOfTheSizeCount) {
    // Xmax 0x0101 (258 wide), Ymax 0: 258 literal pixels, then the 259th byte.
    Bytes coded(258, 0x11);
    coded.push_back(0x22);
    writeFile("p.pcx", pcxFile(0x0101, 0, coded));
    GuardedBuffer dest;
    loadpcx("p.pcx", dest.data());
    // A reader that took only the low byte, 0x01, would decode 2 pixels and leave byte 257
    // untouched. The next check makes sure that the 0x22 is not decoded.
    EXPECT_EQ(dest.bytes[257], 0x11);
    EXPECT_EQ(dest.bytes[258], kUntouched);
}

TEST_F(PcxReader, HeaderBytesOtherThanTheSizeAreIgnored) {
    // The filler 0xC7 also lands in Xmin and Ymin, bytes 4 to 7 of the header. The result shows
    // that they are not subtracted from the size.
    writeFile("p.pcx", pcxFile(1, 0, {0x03, 0x04}, 0xC7));
    GuardedBuffer dest;
    loadpcx("p.pcx", dest.data());
    EXPECT_EQ(Bytes(dest.bytes.begin(), dest.bytes.begin() + 3), (Bytes{3, 4, kUntouched}));
}

// A real 320 x 200 picture (Xmax 319 = bytes 63 1, Ymax 199 = 199 0), as the
// game's own writer makes them, fills all 64000 bytes row after row.
TEST_F(PcxReader, AFullScreenPictureFillsTheBuffer) {
    Bytes pixels(kScreenBytes);
    // Bands 40 pixels wide that step by 1, with 7 added for each row, modulo 256. This gives the
    // writer runs to code as well as values from 0xC0 up, which cannot stand as literals.
    for (int i = 0; i < kScreenBytes; ++i) pixels[i] = static_cast<std::uint8_t>((i / 320) * 7 + (i % 320) / 40);
    Bytes palette8(768, 0);
    ASSERT_TRUE(pcx::write("full.pcx", 320, 200, pixels.data(), palette8.data()));
    const std::string file = testing_support::readFile("full.pcx");
    ASSERT_EQ(Bytes(file.begin() + 8, file.begin() + 12), (Bytes{63, 1, 199, 0}));
    GuardedBuffer dest;
    loadpcx("full.pcx", dest.data());
    EXPECT_EQ(Bytes(dest.bytes.begin(), dest.bytes.begin() + kScreenBytes), pixels);
    EXPECT_TRUE(dest.guardIntact());
}

TEST_F(PcxReader, LoadpalDividesEachComponentBy4) {
    Bytes palette8(768);
    // The four components set below cover the rounding: 255 gives 63, 3 gives 0, 4 gives 1 and 252
    // gives 63.
    for (int i = 0; i < 768; ++i) palette8[i] = static_cast<std::uint8_t>(i % 256);
    palette8[0] = 255;
    palette8[1] = 3;
    palette8[2] = 4;
    palette8[767] = 252;
    const Bytes pixels(4, 1);
    ASSERT_TRUE(pcx::write("p.pcx", 2, 2, pixels.data(), palette8.data()));
    std::uint8_t pal[768 + kGuard];
    std::memset(pal, kUntouched, sizeof pal);
    loadpal("p.pcx", pal);
    EXPECT_EQ(pal[0], 63);
    EXPECT_EQ(pal[1], 0);
    EXPECT_EQ(pal[2], 1);
    EXPECT_EQ(pal[767], 63);
    // Starts after the three components set by hand and ends before the last one.
    for (int i = 3; i < 767; ++i) ASSERT_EQ(pal[i], (i % 256) / 4) << "component " << i;
    for (int i = 768; i < 768 + kGuard; ++i) ASSERT_EQ(pal[i], kUntouched);
    // Reading a palette does not load it.
    EXPECT_EQ(Bytes(headless::palette(), headless::palette() + 768), Bytes(768, 0));
}

TEST_F(PcxReader, LoadpalTakesTheLast768BytesWhateverTheyAre) {
    // No marker, no proper palette: the tail of the pixel data is read.
    Bytes coded(1000);
    for (int i = 0; i < 1000; ++i) coded[i] = static_cast<std::uint8_t>(i);
    writeFile("p.pcx", pcxFile(319, 199, coded));
    std::uint8_t pal[768];
    loadpal("p.pcx", pal);
    // The last 768 of the 1000 coded bytes begin at index 232. The cast wraps before the division:
    // for i = 24 the byte is 256 modulo 256 = 0, not 64.
    for (int i = 0; i < 768; ++i) ASSERT_EQ(pal[i], static_cast<std::uint8_t>(232 + i) / 4) << i;
}

// Holds the reader as a function pointer: loadpcx and loadpal have the same signature, so every
// missing-file test runs for both.
struct MissingCase {
    const char* name;
    void (*read)(const char*, std::uint8_t*);
    const char* message;
};

// The messages are compared with standard output byte for byte, line end included.
const MissingCase kMissingCases[] = {
    {"loadpcx", loadpcx, "Virhe PCX-tiedoston avauksessa: Tiedostoa ei löydy!\n"},
    {"loadpal", loadpal, "Virhe PCX-tiedoston palettia luettaessa: Tiedostoa ei löydy!\n"},
};

class PcxMissingFile : public PcxReader, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(PcxMissingFile, PrintsItsMessageAndEndsWithStatus1) {
    const MissingCase& c = GetParam();
    std::vector<std::uint8_t> dest(kScreenBytes, kUntouched);
    ::testing::internal::CaptureStdout();
    // No exit status of the program is expected to be -1, so a reader that returns instead of
    // ending the program fails the check below.
    int status = -1;
    try {
        c.read("puuttuu.pcx", dest.data());
    } catch (const headless::ProgramEnded& ended) {
        status = ended.status;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dest, std::vector<std::uint8_t>(kScreenBytes, kUntouched));
}

TEST_P(PcxMissingFile, NamesThePictureAndTheLauncherOnStandardError) {
    std::vector<std::uint8_t> dest(kScreenBytes);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both streams are captured, and both must be fetched again: GoogleTest allows one capture of
    // each at a time.
    EXPECT_THROW(GetParam().read("puuttuu.pcx", dest.data()), headless::ProgramEnded);
    ::testing::internal::GetCapturedStdout();
    const std::string error = ::testing::internal::GetCapturedStderr();
    // One line end means that the whole hint is a single line; its wording is free as long as it
    // holds the two names below.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    for (const char* named : {"puuttuu.pcx", "dodiruda-play"}) EXPECT_NE(error.find(named), std::string::npos) << error;
}

TEST_P(PcxMissingFile, RemovesTheTickFirst) {
    const MissingCase& c = GetParam();
    installTick();
    // The tick has to be running here, or the zero divisor checked at the end would prove nothing.
    ASSERT_NE(platform::timerDivisor(), 0);
    std::vector<std::uint8_t> dest(kScreenBytes);
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(c.read("puuttuu.pcx", dest.data()), headless::ProgramEnded);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(platform::timerDivisor(), 0);
    // Besides stopping the fast timer, the reader must have put the system clock's handler back
    // before the program ended.
    EXPECT_EQ(platform::timerHandler(), platform::systemClock);
}

TEST_P(PcxMissingFile, ADirectoryOfThatNameCountsAsMissing) {
    const MissingCase& c = GetParam();
    // On Linux, fopen can open a directory for reading and only the read fails. A reader that
    // checked nothing but the opening would fill the buffer instead of ending the program.
    std::filesystem::create_directory("kansio.pcx");
    std::vector<std::uint8_t> dest(kScreenBytes);
    ::testing::internal::CaptureStdout();
    int status = -1;
    try {
        c.read("kansio.pcx", dest.data());
    } catch (const headless::ProgramEnded& ended) {
        status = ended.status;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(status, 1);
}

INSTANTIATE_TEST_SUITE_P(Readers, PcxMissingFile, ::testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The font and the title picture are found whatever the letter case of
// their files' names, as the shells are.
struct CaseCase {
    const char* onDisk;
    const char* asked;
};

const CaseCase kCaseCases[] = {
    {"font3.pcx", "FONT3.PCX"},
    {"Font3.Pcx", "FONT3.PCX"},
    {"ALKUKUVA.PCX", "alkukuva.pcx"},
    {"alkukuva.PCX", "alkukuva.pcx"},
};

// GoogleTest finds this through the argument's namespace and prints the file name for a case in
// place of the struct's raw bytes.
void PrintTo(const CaseCase& c, std::ostream* os) { *os << c.onDisk; }

// A one-pixel picture of colour pixel, its palette all pixel.
std::string onePixel(std::uint8_t pixel) {
    // 0xC1 is a run of one, so the pixel may be any value. The palette bytes are stored times 4
    // because loadpal divides by 4; this gives back pixel only up to 63, as 64 * 4 no longer fits
    // a byte.
    return pcxFile(0, 0, {0xC1, pixel}) + std::string(768, static_cast<char>(pixel * 4));
}

class PcxLetterCase : public PcxReader, public ::testing::WithParamInterface<CaseCase> {};

TEST_P(PcxLetterCase, ThePictureAndItsPaletteAreFoundWhateverTheCase) {
    writeFile(GetParam().onDisk, onePixel(7));
    std::vector<std::uint8_t> dest(kScreenBytes, kUntouched);
    std::vector<std::uint8_t> pal(768, kUntouched);
    loadpcx(GetParam().asked, dest.data());
    loadpal(GetParam().asked, pal.data());
    EXPECT_EQ(dest[0], 7);
    // The picture is one pixel, so decoding has to stop before the palette bytes that follow it.
    EXPECT_EQ(dest[1], kUntouched);
    EXPECT_EQ(pal, std::vector<std::uint8_t>(768, 7));
}

INSTANTIATE_TEST_SUITE_P(Names, PcxLetterCase, ::testing::ValuesIn(kCaseCases), [](const auto& info) {
    std::string name = info.param.onDisk;
    // A dot is not allowed in a GoogleTest name: "font3.pcx" becomes font3_pcx. The letter case is
    // kept and tells the cases apart.
    for (char& c : name) c = c == '.' ? '_' : c;
    return name;
});

TEST_F(PcxReader, AFileOfExactlyTheNameWins) {
    // The three files can exist side by side only where the file system tells letter cases apart.
    // Each holds another pixel, which shows the file that was read.
    writeFile("font3.pcx", onePixel(2));
    writeFile("FONT3.PCX", onePixel(1));
    writeFile("Font3.pcx", onePixel(3));
    std::vector<std::uint8_t> dest(kScreenBytes);
    loadpcx("FONT3.PCX", dest.data());
    EXPECT_EQ(dest[0], 1);
    // No file has exactly this name, so the choice is among the three. The test expects FONT3.PCX,
    // which is also first in byte order.
    loadpcx("fONT3.pcx", dest.data());
    EXPECT_EQ(dest[0], 1) << "of names that differ only in case, the same one every time";
}

TEST_F(PcxReader, TheFontLoadsFromALowerCaseFile) {
    writeFile("font3.pcx", onePixel(5));
    lataafontti();
    EXPECT_EQ(font[0], 5);
}

// Pictures the game never has: whatever they claim, the reader stays inside
// its 64000 bytes. The destination is allocated at exactly that size, so the
// sanitizer sees any write past it, besides the guard checks.
struct OversizeCase {
    const char* name;
    int xmax, ymax;
    Bytes coded;
    std::size_t cutAt = 0;  // the file's length when not 0
};

// Repeats a unit of coded bytes: {0xFF, 0x21} is a run of 63 pixels, so 1020 of them give 64260.
Bytes repeated(const Bytes& unit, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// The first header claims 65536 x 65536 pixels, 2 to the power 32, a product that does not fit 32
// bits. In the third case 1015 runs fill 63945 bytes and the next would reach 64008, so the limit
// falls inside a run. The last file ends after the low byte of Xmax.
const OversizeCase kOversizeCases[] = {
    {"largest_header_cut_short", 0xFFFF, 0xFFFF, {}},
    {"larger_than_the_buffer", 320, 199, repeated({0x21}, 64200)},
    {"runs_carry_past_the_buffer", 319, 199, repeated({0xFF, 0x21}, 1020)},
    {"one_row_too_many_in_runs", 319, 200, repeated({0xFF, 0x21}, 1100)},
    {"header_cut_short_in_the_size", 0, 0, {}, 9},
};

class PcxOversize : public PcxReader, public ::testing::WithParamInterface<OversizeCase> {};

TEST_P(PcxOversize, NeverWritesPastTheBuffer) {
    const OversizeCase& c = GetParam();
    std::string file = pcxFile(c.xmax, c.ymax, c.coded);
    if (c.cutAt != 0) file.resize(c.cutAt);
    writeFile("p.pcx", file);
    GuardedBuffer guarded;
    loadpcx("p.pcx", guarded.data());
    EXPECT_TRUE(guarded.guardIntact());
    auto exact = std::make_unique<std::uint8_t[]>(kScreenBytes);
    loadpcx("p.pcx", exact.get());
    // The two buffers start out different, 0xAA in the one and 0 from make_unique in the other.
    // They can only match if the reader wrote all 64000 bytes in both loads.
    EXPECT_EQ(std::memcmp(exact.get(), guarded.data(), kScreenBytes), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PcxOversize, ::testing::ValuesIn(kOversizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PcxReader, APictureLargerThanTheBufferKeepsItsFirst64000Pixels) {
    writeFile("p.pcx", pcxFile(320, 199, repeated({0x21}, 64200)));
    GuardedBuffer dest;
    loadpcx("p.pcx", dest.data());
    // All pixels have one value, so this shows that the buffer is filled to its end, not how rows
    // are placed.
    EXPECT_EQ(Bytes(dest.bytes.begin(), dest.bytes.begin() + kScreenBytes), Bytes(kScreenBytes, 0x21));
}

struct ShortPaletteCase {
    const char* name;
    std::size_t size;
};

class PcxShortPalette : public PcxReader, public ::testing::WithParamInterface<ShortPaletteCase> {};

TEST_P(PcxShortPalette, LoadpalStaysInBounds) {
    // Each size is below 768, so a palette counted back from the end would begin before the start
    // of the file. What loadpal stores is not checked, only where.
    writeFile("p.pcx", std::string(GetParam().size, '\x80'));
    auto exact = std::make_unique<std::uint8_t[]>(768);
    // An array of exactly 768 bytes on the heap lets the sanitizer see a write past it; the second
    // load checks the same with guard bytes.
    loadpal("p.pcx", exact.get());
    std::uint8_t pal[768 + kGuard];
    std::memset(pal, kUntouched, sizeof pal);
    loadpal("p.pcx", pal);
    for (int i = 768; i < 768 + kGuard; ++i) ASSERT_EQ(pal[i], kUntouched);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PcxShortPalette,
                         ::testing::Values(ShortPaletteCase{"empty", 0}, ShortPaletteCase{"header_only", 128},
                                           ShortPaletteCase{"one_short", 767}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
