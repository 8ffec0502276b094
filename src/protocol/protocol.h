// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the net server, its judge and every client agree on: the size of each
// file that crosses the network and the rule for a gallery shell's name. The
// page's copy is stamped from this header when the site is built, so a limit
// changes here and nowhere else.
#pragma once

#include <cstddef>
#include <string_view>

namespace protocol {

// A whole request, its headers and its body as it comes over the wire.
inline constexpr std::size_t kMaxRequestBytes = 256 * 1024;
// data01.dat and kiru.dat as the game writes them, with room to spare.
inline constexpr std::size_t kMaxScoreFileBytes = 64 * 1024;
inline constexpr std::size_t kMaxBestWormBytes = 64 * 1024;
// data01.rpl: every replay of a full table.
inline constexpr std::size_t kMaxReplayFileBytes = 128 * 1024;
// A shell's picture and its colour scheme (a .pal the game reads is tiny).
inline constexpr std::size_t kMaxShellBytes = 128 * 1024;
inline constexpr std::size_t kMaxColoursBytes = 16 * 1024;
// What a client reads of any answer.
inline constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

// Why the judge leaves a sent result unverified, or takes no part of a sent
// data01.rpl, where the reason is not the game's own word on a replay.
inline constexpr const char* kWhyNoReplay = "no replay";
inline constexpr const char* kWhyTooCostly = "takes too long to prove";
inline constexpr const char* kWhyNoEntry = "it belongs to no entry of the table";
inline constexpr const char* kWhyDefaultEntry = "it belongs to an entry of the default table";

// The stem of a gallery shell's file name: 1 to 8 ASCII letters, digits,
// '_' or '-', so that it is a file name on every system and in every URL.
inline constexpr std::size_t kMaxShellNameLength = 8;

constexpr bool fitsGalleryName(std::string_view stem) {
    if (stem.empty() || stem.size() > kMaxShellNameLength) return false;
    for (const char c : stem) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '-') return false;
    }
    return true;
}

}  // namespace protocol
