// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The directory listing: the same on every backend, whose folders are all
// reached through the C++ file system (the page's too).
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace platform {
namespace {

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return s;
}

}  // namespace

std::vector<std::string> pcxFiles() {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        if (!it->is_regular_file(statusError)) continue;
        const std::string name = it->path().filename().string();
        // Hidden files are not listed, as the directory search never showed them.
        if (name.empty() || name[0] == '.') continue;
        if (name.size() < 4 || lowered(name.substr(name.size() - 4)) != ".pcx") continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lowered(a), lb = lowered(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

}  // namespace platform
