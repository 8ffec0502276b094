// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "script.h"

#include <charconv>
#include <sstream>

#include "platform/common/console.h"
#include "platform/keycodes.h"

namespace replay {
namespace {

// Decodes UTF-8 into code points; nullopt for a malformed sequence.
std::optional<std::vector<char32_t>> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        // The high bits of the first byte tell how many bytes follow, and its low bits begin the
        // code point. For E2 82 AC two follow: c starts as 2, becomes 0x82 and ends as 0x20AC.
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
        } else {
            // A continuation byte with no first byte before it, or a byte from 0xF8 up.
            return std::nullopt;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the string stops here, before the loop reads past it.
        if (i + extra >= s.size()) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (cont & 0x3F);
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

// The code page 437 code of one character, 0 when it has none.
int characterCode(char32_t c) { return platform::unicodeToCp437(c); }

// A key by its name in the machine's key table, or one character. F11 is
// a name that gives nothing: the window keeps it.
bool parseKey(const std::string& word, std::vector<int>& codes) {
    // Names are tried before single characters, and one key may add several codes.
    if (const std::optional<platform::key::KeyCodes> named = platform::key::keyNamed(word)) {
        codes.insert(codes.end(), named->codes, named->codes + named->count);
        return true;
    }
    const auto decoded = decodeUtf8(word);
    if (!decoded || decoded->size() != 1) return false;
    const int code = characterCode((*decoded)[0]);
    // A 0 must not get into the list as a character, since Player takes it as the start of an
    // extended key.
    if (code == 0) return false;
    codes.push_back(code);
    return true;
}

}  // namespace

// Each line is split into a verb and the rest, and each verb checks its own rest. error is written
// only on failure, so the caller passes it in empty and tests it afterwards: an empty list alone
// may just be a script of blank lines and remarks.
std::vector<Command> parseScript(const std::string& text, std::optional<ParseError>& error) {
    std::vector<Command> commands;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    // Commands read before the bad line are dropped with it. number is captured by reference, so
    // it is the line being read at the time.
    auto fail = [&](const std::string& message) {
        error = ParseError{number, message};
        return std::vector<Command>{};
    };
    while (std::getline(lines, raw)) {
        ++number;
        // getline takes off only the line feed. In a script with CR LF line ends the carriage
        // return would otherwise be typed or end up in a file name.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::size_t start = raw.find_first_not_of(" \t");
        // Skipped lines have been counted already, so the numbers in messages match the script as
        // an editor shows it.
        if (start == std::string::npos || raw[start] == '#') continue;
        const std::string line = raw.substr(start);
        const std::size_t space = line.find_first_of(" \t");
        const std::string verb = line.substr(0, space);
        // Just one blank is taken as the separator, so a second one after type belongs to the
        // text.
        std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        // Only the text to type keeps its blanks; elsewhere trailing blanks
        // are an accident of editing.
        if (verb != "type") rest.erase(rest.find_last_not_of(" \t") + 1);

        Command command;
        command.line = number;
        if (verb == "wait") {
            std::int64_t ticks = -1;
            const auto [end, problem] = std::from_chars(rest.data(), rest.data() + rest.size(), ticks);
            // The number must fill the whole rest: for 10x the parse stops at the x and the line
            // is refused, as is wait with nothing after it.
            if (problem != std::errc() || end != rest.data() + rest.size() || ticks < 0) {
                return fail("wait needs a number of ticks");
            }
            command.kind = Command::Kind::Wait;
            command.ticks = ticks;
        } else if (verb == "idle") {
            // A new Command is Idle by default, so there is no kind to set.
            if (!rest.empty()) return fail("idle takes nothing");
        } else if (verb == "key") {
            command.kind = Command::Kind::Keys;
            std::istringstream words(rest);
            std::string word;
            int count = 0;
            while (words >> word) {
                // The codes of all the words gather in one command, so the game finds them queued
                // together.
                if (!parseKey(word, command.keys)) return fail("unknown key: " + word);
                ++count;
            }
            if (count == 0) return fail("key needs at least one key");
        } else if (verb == "type") {
            command.kind = Command::Kind::Keys;
            const auto decoded = decodeUtf8(rest);
            if (!decoded) return fail("type needs UTF-8 text");
            for (char32_t c : *decoded) {
                const int code = characterCode(c);
                if (code == 0) return fail("no such character in code page 437");
                command.keys.push_back(code);
            }
            if (command.keys.empty()) return fail("type needs text");
        } else if (verb == "quit") {
            if (!rest.empty()) return fail("quit takes nothing");
            command.kind = Command::Kind::Quit;
        } else if (verb == "snap" || verb == "dump" || verb == "text") {
            if (rest.empty()) return fail(verb + " needs a file name");
            command.kind = verb == "snap"   ? Command::Kind::Snap
                           : verb == "dump" ? Command::Kind::Dump
                                            : Command::Kind::Text;
            // The whole rest is the name, so it may contain blanks.
            command.file = rest;
        } else {
            return fail("unknown command: " + verb);
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace replay
