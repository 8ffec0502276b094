// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "files/files.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Finds, opens and reads plain files by name, and turns text into bounded integers. Opening goes
// through the isPlainFile check, and readPlainFile and opensForReading both build on that opening.
// findFile joins the same check to sameNames, which folds only A to Z, whatever the locale.
char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool isPlainFile(const char* name) {
    struct stat status;
    return ::stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

OpenFile openPlainFile(const char* name) {
    // Looked at before it is opened, so that a FIFO is never opened.
    if (!isPlainFile(name)) return OpenFile();
    return OpenFile(std::fopen(name, "rb"));
}

std::optional<std::string> readPlainFile(const char* name, std::size_t limit) {
    const OpenFile file = openPlainFile(name);
    if (!file) return std::nullopt;
    // Room for one byte past the limit: with a limit of 4, a 9-byte file gives 5 bytes and a
    // 3-byte file gives 3.
    std::string bytes(limit + 1, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    return bytes;
}

bool opensForReading(const char* name) { return openPlainFile(name) != nullptr; }

bool sameNames(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerCase(a[i]) != lowerCase(b[i])) return false;
    }
    return true;
}

std::optional<std::string> findFile(std::string_view name) {
    // The file of exactly the name is found without reading the folder.
    if (std::string exact(name); isPlainFile(exact.c_str())) return exact;
    std::optional<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (!sameNames(candidate, name) || !isPlainFile(candidate.c_str())) continue;
        // Folders are listed in no fixed order, so the smallest name in byte order wins: "Save"
        // before "save".
        if (!found || candidate < *found) found = candidate;
    }
    return found;
}

std::int32_t textToInt(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    // strtoll itself stops at the ends of long long, so longer numbers are held here too:
    // "3000000000" gives 2147483647.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}
