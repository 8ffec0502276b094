// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What every fuzz target shares: a scratch directory of its own for the
// process, the fuzzer's bytes written there as a file of the game, a headless
// machine whose waits never hang, and the game's state put back before each
// input so that every input behaves the same each time it is run.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "../../support/names.h"
#include "common/pcx_writer.h"
#include "display/screen.h"
#include "platform/headless/backend.h"
#include "settings/settings.h"
#include "textfile/linetab.h"
#include "timing/keys.h"

namespace fuzz {

// A finding: say what broke and stop, so that the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

// Enters a new directory of the process's own on the first call. The notices
// the readers print on standard output are dropped: with millions of inputs
// they would only drown what the fuzzer reports on standard error.
inline void enterScratch() {
    static bool entered = false;
    if (entered) return;
    entered = true;
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    const std::filesystem::path dir = base / ("dodiruda-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) fail("cannot silence standard output");
    std::atexit([] {
        std::error_code ignored;
        const std::filesystem::path here = std::filesystem::current_path(ignored);
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(here, ignored);
    });
}

// Empties the scratch directory, for targets whose directory is part of the input.
inline void clearScratch() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

inline void writeFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) fail("cannot write into the scratch directory");
    if (size > 0 && std::fwrite(data, 1, size, file) != size) fail("short write in the scratch directory");
    std::fclose(file);
}

inline void writeFile(const std::string& name, const std::string& bytes) {
    writeFile(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

inline std::string readText(const std::string& name) {
    std::string bytes;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return bytes;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
    std::fclose(file);
    return bytes;
}

// A 320 x 200 picture in one colour, run-length coded, with a grey palette.
inline std::string validPicture(std::uint8_t colour) {
    const std::vector<std::uint8_t> pixels(kScreenBytes, colour);
    std::uint8_t grey[768];
    for (int i = 0; i < 768; ++i) grey[i] = static_cast<std::uint8_t>(i / 3);
    const std::vector<std::uint8_t> bytes = pcx::encode(320, 200, pixels.data(), grey);
    return std::string(bytes.begin(), bytes.end());
}

// Keys the driver has handed over since the last reset.
inline int& keysHanded() {
    static int handed = 0;
    return handed;
}

// Keys a target wants handed over first, in order.
inline std::deque<testing_support::Key>& scriptedKeys() {
    static std::deque<testing_support::Key> keys;
    return keys;
}

// A fresh machine whose driver lets time pass at every wait and answers a
// wait for a key with the scripted keys, then with Esc, which leaves every
// screen, or after many Escs with Enter, which ends the name entry; and the
// game's shared state as at start-up. A screen that still wants keys after
// that never returns.
inline void resetMachine() {
    headless::reset();
    keysHanded() = 0;
    scriptedKeys().clear();
    headless::setDriver([](headless::Wait wait) {
        if (wait != headless::Wait::Key) {
            headless::advanceTick();
            return;
        }
        if (!scriptedKeys().empty()) {
            testing_support::queueKey(scriptedKeys().front());
            scriptedKeys().pop_front();
            return;
        }
        const int handed = ++keysHanded();
        check(handed <= 200, "a screen kept waiting for keys after Esc and Enter");
        testing_support::queueKey(testing_support::key(handed <= 20 ? "Esc" : "Enter"));
    });
    std::memset(dblbuf, 0, sizeof dblbuf);
    std::memset(kuva, 0, sizeof kuva);
    std::memset(font, 0, sizeof font);
    std::memset(palette, 0, sizeof palette);
    namespace colour = testing_support::colour;
    const int interfaceColours[kPalettiSlots] = {colour::kWorm,    colour::kPanel,  colour::kText,
                                                 colour::kPassive, colour::kCursor, 50};
    std::memcpy(paletti, interfaceColours, sizeof paletti);
    sounds = 1;
    lineTab.lineCount = 0;
    std::memset(lineTab.lineBuf, 0, sizeof lineTab.lineBuf);
}

}  // namespace fuzz

// The process works in its scratch directory from its first input on, so the
// corpus folders and files named on the command line are made absolute
// first, and the inputs that find something are kept in the folder the
// fuzzer was started from.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    const std::filesystem::path start = std::filesystem::current_path();
    bool artifactPrefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        if (i > 0 && !argument.empty() && argument[0] != '-') argument = (start / argument).string();
        for (const std::string flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
            if (argument.rfind(flag, 0) != 0) continue;
            artifactPrefix = true;
            const std::string value = argument.substr(flag.size());
            if (!value.empty() && value[0] != '/') argument = flag + (start / value).string();
        }
        arguments.push_back(argument);
    }
    if (!artifactPrefix) arguments.push_back("-artifact_prefix=" + (start / "").string());
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();
    return 0;
}
