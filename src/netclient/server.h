// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Which server the net list and the gallery are on: the one the command line
// names, else DODIRUDA_SERVER, else the player's setting (the first line of
// ${XDG_CONFIG_HOME:-$HOME/.config}/dodiruda/server), else the build's.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace netclient {

// A server address split for the HTTP client: "https://host:port" and the
// path every route is put under ("" or "/prefix"). Nothing for an address
// that is no http or https URL of printable ASCII.
struct ServerAddress {
    std::string origin;
    std::string pathPrefix;
};
std::optional<ServerAddress> splitServerAddress(std::string_view url);

// Where the client goes when nothing else names a server: the address the
// build was made for.
std::string_view defaultServer();

// What the choice reads of the process's environment.
struct Environment {
    std::optional<std::string> server;      // DODIRUDA_SERVER
    std::optional<std::string> configHome;  // XDG_CONFIG_HOME
    std::optional<std::string> home;        // HOME

    static Environment ofProcess();
};

// The player's setting file; nothing where neither XDG_CONFIG_HOME (an
// absolute path) nor HOME says where it is.
std::optional<std::string> settingFile(const Environment& environment);

enum class Source { CommandLine, Environment, SettingFile, Build };

struct ChosenServer {
    std::string url;
    Source source;
    std::string from;  // where it came from, for the player: "DODIRUDA_SERVER", the file's path...
};

// An empty value counts as none, so that DODIRUDA_SERVER= or an empty
// setting file leaves the choice to what follows.
ChosenServer chooseServer(std::optional<std::string_view> given, const Environment& environment);

// The server the end page is to name: the one the environment or the
// setting chooses, where it is an address the client takes; nothing where
// the build's default is used.
std::optional<std::string> chosenHomePage(const Environment& environment);
// Puts that server on the end page, where there is one.
void nameOnEndPage(const Environment& environment);

// What `--server [URL]` does: without URL, says which server is used and
// where that came from; with "default", removes the setting; with an http
// or https address, writes it as the setting. The status the program ends
// with.
int setServer(std::optional<std::string_view> url, const Environment& environment, std::FILE* out, std::FILE* err);

}  // namespace netclient
