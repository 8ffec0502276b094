// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "netclient/server.h"

#include <cstdlib>

#include "files/create.h"
#include "files/files.h"
#include "files/replace.h"
#include "netclient/terminal.h"
#include "texts/texts.h"

namespace netclient {
namespace {

// No address is near this long; a longer file is no setting of the game's.
constexpr std::size_t kMostSetting = 4096;

// The value is copied out because a later change to the environment may invalidate the pointer
// getenv returns. A variable set to nothing gives an empty string, not nullopt; given() treats
// both as absent.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

bool given(const std::optional<std::string>& value) { return value && !value->empty(); }

// The first line, without its line end and the blanks around it.
std::string firstLine(std::string_view text) {
    // Without a line end, find gives npos and substr keeps the whole text. Since "\r" is trimmed
    // below as a blank, a file with "\r\n" line ends gives the same result.
    text = text.substr(0, text.find('\n'));
    const std::size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(start, end - start + 1));
}

// Needs a slash in path: without one, rfind gives npos and the whole path comes back. Paths from
// settingFile have one, as they end in "/dodiruda/server".
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

std::optional<ServerAddress> splitServerAddress(std::string_view url) {
    // Printable ASCII only: an address is shown on the terminal and on the end page.
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, they fail the second.
        if (c <= ' ' || c > '~') return std::nullopt;
    }
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    const std::string_view scheme = url.substr(0, schemeEnd);
    if (scheme != "http" && scheme != "https") return std::nullopt;
    const std::string_view rest = url.substr(schemeEnd + 3);
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    // With no slash after the scheme, authority is all of rest. Refusing '@' keeps a user name or
    // password out of the origin.
    if (authority.empty() || authority.find_first_of("@?# ") != std::string_view::npos) return std::nullopt;
    std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // Routes go after this path, so a query or fragment here would swallow them. The loop below
    // then drops trailing slashes: "/a//" becomes "/a", and "/" becomes "".
    if (path.find_first_of("?# ") != std::string_view::npos) return std::nullopt;
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return ServerAddress{std::string(scheme) + "://" + std::string(authority), std::string(path)};
}

std::string_view defaultServer() { return DODIRUDA_NET_URL; }

Environment Environment::ofProcess() {
    return {variable("DODIRUDA_SERVER"), variable("XDG_CONFIG_HOME"), variable("HOME")};
}

std::optional<std::string> settingFile(const Environment& environment) {
    // given() comes first because front() needs a non-empty string. A relative XDG_CONFIG_HOME is
    // passed over and HOME decides instead.
    if (given(environment.configHome) && environment.configHome->front() == '/') {
        return *environment.configHome + "/dodiruda/server";
    }
    if (given(environment.home)) return *environment.home + "/.config/dodiruda/server";
    return std::nullopt;
}

// The first non-empty source wins and its text is returned unchecked, so a malformed
// DODIRUDA_SERVER still hides the setting file. Callers that need a usable address must run
// splitServerAddress themselves.
ChosenServer chooseServer(std::optional<std::string_view> givenUrl, const Environment& environment) {
    if (givenUrl && !givenUrl->empty()) return {std::string(*givenUrl), Source::CommandLine, "the command line"};
    if (given(environment.server)) return {*environment.server, Source::Environment, "DODIRUDA_SERVER"};
    if (const std::optional<std::string> file = settingFile(environment)) {
        if (const std::optional<std::string> bytes = readPlainFile(file->c_str(), kMostSetting)) {
            std::string line = firstLine(*bytes);
            // A blank first line or a file of more than 4096 bytes falls through to the build's
            // default; exactly 4096 bytes still counts.
            if (!line.empty() && bytes->size() <= kMostSetting) return {line, Source::SettingFile, *file};
        }
    }
    return {std::string(defaultServer()), Source::Build, "the build's default"};
}

std::optional<std::string> chosenHomePage(const Environment& environment) {
    const ChosenServer chosen = chooseServer(std::nullopt, environment);
    // A chosen address that does not split gives nothing here; no lower source is tried in its
    // place.
    if (chosen.source == Source::Build || !splitServerAddress(chosen.url)) return std::nullopt;
    return chosen.url;
}

void nameOnEndPage(const Environment& environment) {
    if (const std::optional<std::string> server = chosenHomePage(environment)) texts::setHomePage(*server);
}

int setServer(std::optional<std::string_view> url, const Environment& environment, std::FILE* out, std::FILE* err) {
    const std::optional<std::string> file = settingFile(environment);
    if (!url) {
        // Answered before the check for a missing file path, so the question works even with
        // neither HOME nor XDG_CONFIG_HOME set.
        const ChosenServer chosen = chooseServer(std::nullopt, environment);
        std::fprintf(out, "%s (from %s)\n", printable(chosen.url).c_str(), printable(chosen.from).c_str());
        return 0;
    }
    if (!file) {
        std::fprintf(err, "dodiruda: neither HOME nor XDG_CONFIG_HOME says where the setting goes\n");
        return 1;
    }
    const std::string shownFile = printable(*file);
    if (*url == "default") {
        if (const std::optional<std::string> failure = removeFile(*file)) {
            std::fprintf(err, "dodiruda: the setting was not removed: %s\n", printable(*failure).c_str());
            return 1;
        }
        std::fprintf(out, "The server is the build's default again: %.*s\n", static_cast<int>(defaultServer().size()),
                     defaultServer().data());
    } else {
        // Checked before any folder is made, so a bad address leaves the disk untouched. It ends
        // with 2, while failures of the file system end with 1.
        if (!splitServerAddress(*url)) {
            std::fprintf(err, "dodiruda: '%s' is no http or https address\n", printable(*url).c_str());
            return 2;
        }
        if (const std::optional<std::string> failure = makeFolders(folderOf(*file))) {
            std::fprintf(err, "dodiruda: the setting was not saved: %s\n", printable(*failure).c_str());
            return 1;
        }
        // An empty refusal means the write may go ahead, and it goes to place.path, not to the
        // path settingFile gave.
        const WritePlace place = placeToWrite(*file);
        if (!place.refusal.empty()) {
            std::fprintf(err, "dodiruda: the setting was not saved: %s\n", printable(place.refusal).c_str());
            return 1;
        }
        if (!replaceFile(place.path, std::string(*url) + "\n")) return 1;
        // The address can be printed without printable() because splitServerAddress let through
        // only printable ASCII. The precision is needed as a string_view need not end in a null.
        std::fprintf(out, "The server is now %.*s (saved in %s)\n", static_cast<int>(url->size()), url->data(),
                     shownFile.c_str());
    }
    // Reached after both saving and removing: chooseServer asks the variable before the file, so
    // the change just made has no effect while it is set.
    if (given(environment.server)) {
        std::fprintf(out, "While DODIRUDA_SERVER is set, its %s comes first.\n",
                     printable(*environment.server).c_str());
    }
    return 0;
}

}  // namespace netclient
