// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The shell catalogue on any directory and any kuoret.dat: which pictures
// are there (the font and title pictures among them), one more entry of any
// name (a file or a directory), kuoret.dat as any text, missing or a
// directory, and the bytes of the first shell picture. The catalogue is read,
// the shell in use loaded as at start-up, and the shell screen opened, moved
// about in (the palette editor too) and left, which writes kuoret.dat; the
// next read of the catalogue finds the name it wrote.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/state.h"
#include "game/worm.h"
#include "settings/settings.h"
#include "shells/kuoret.h"
#include "shells/kuoriluokka.h"
#include "shells/tiedostonimet.h"

namespace {

enum Present : std::uint8_t {
    kShellA = 1,
    kShellB = 2,
    kFontPicture = 4,
    kTitlePicture = 8,
    kKuoretMissing = 16,
    kKuoretDirectory = 32,
    kExtraEntry = 64,
    kExtraIsDirectory = 128,
};

const testing_support::Key kMoves[] = {
    testing_support::key("Up"),    testing_support::key("Down"), testing_support::key("PgUp"),
    testing_support::key("PgDn"),  testing_support::key("F12"),  testing_support::key("Left"),
    testing_support::key("Right"), testing_support::key("5"),    testing_support::key("Enter"),
};

bool usableName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && !std::filesystem::exists(name);
}

void checkCatalogue(const kuoriluokka& k) {
    fuzz::check(k.maara >= 1 && k.maara <= kuoriluokka::kMaxNames + 1, "the catalogue's count is out of range");
    fuzz::check(isBlankShell(k, 0), "entry 0 of the catalogue is not blank");
    fuzz::check(isBlankShell(k, k.maara), "the entry after the last name is not blank");
    for (int i = 1; i < k.maara; ++i) {
        const std::string name = nameInField(shellName(k, i).c_str(), kuoriluokka::kNameField);
        fuzz::check(fitsShellName(name), "the catalogue holds a name that is no shell picture");
    }
    fuzz::check(k.nykyinen[kuoriluokka::kNameField - 1] == '\0', "the name of the shell in use lost its terminator");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enterScratch();
    fuzz::clearScratch();
    fuzz::resetMachine();
    FuzzedDataProvider input(data, size);
    const std::uint8_t present = input.ConsumeIntegral<std::uint8_t>();
    // The screen does not slide: its animations read nothing.
    menuscroll = 0;
    const std::string kuoretDat = input.ConsumeRandomLengthString(200);
    const std::string extra = input.ConsumeRandomLengthString(20);
    // Moves on the shell screen and in the palette editor before the Esc that leaves.
    std::vector<testing_support::Key> keys;
    for (int n = input.ConsumeIntegralInRange(0, 24); n > 0; --n) keys.push_back(input.PickValueInArray(kMoves));
    const std::string picture = input.ConsumeRemainingBytesAsString();

    if (present & kShellA) fuzz::writeFile("A.pcx", fuzz::validPicture(5));
    if (!picture.empty()) fuzz::writeFile("A.pcx", picture);
    if (present & kShellB) fuzz::writeFile("b.PCX", fuzz::validPicture(6));
    if (present & kFontPicture) fuzz::writeFile("FONT3.PCX", fuzz::validPicture(7));
    if (present & kTitlePicture) fuzz::writeFile("alkukuva.pcx", fuzz::validPicture(8));
    if (present & kKuoretDirectory) {
        std::filesystem::create_directory("kuoret.dat");
    } else if (!(present & kKuoretMissing)) {
        fuzz::writeFile("kuoret.dat", kuoretDat);
    }
    if ((present & kExtraEntry) && usableName(extra)) {
        if (present & kExtraIsDirectory) {
            std::filesystem::create_directory(extra);
        } else {
            fuzz::writeFile(extra, kuoretDat);
        }
    }

    kuoriluokka k;
    luekuori(k);
    checkCatalogue(k);

    fuzz::resetMachine();
    try {
        lataakuva();
    } catch (const headless::ProgramEnded&) {
        fuzz::fail("loading the shell in use ended the program");
    }
    for (std::uint8_t component : palette) fuzz::check(component <= 63, "a palette component is above 63");

    fuzz::resetMachine();
    fuzz::scriptedKeys().assign(keys.begin(), keys.end());
    GameState game;
    nollaakiru(game.worm);
    try {
        kuoret(game);
    } catch (const headless::ProgramEnded& ended) {
        // With no shell to show, the screen's picture is missing.
        fuzz::check(ended.status == 1 && k.maara == 1, "the shell screen ended the program");
        return 0;
    }
    if (present & kKuoretDirectory) return 0;

    kuoriluokka after;
    luekuori(after);
    checkCatalogue(after);
    const std::string written = fuzz::readText("kuoret.dat");
    fuzz::check(written.size() == 15 && written.substr(13) == "\r\n", "kuoret.dat is not one 13-character line");
    fuzz::check(std::memcmp(after.nykyinen, written.data(), 13) == 0,
                "the catalogue does not name the shell the screen saved");
    return 0;
}
