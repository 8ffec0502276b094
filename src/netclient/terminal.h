// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What a server says, made safe to print on the player's terminal.
#pragma once

#include <string>
#include <string_view>

namespace netclient {

// text read as UTF-8, with everything that could steer a terminal or hide
// what follows written out instead: a byte that is no part of valid UTF-8
// and the controls 0x00-0x1F and 0x7F as \xNN, the C1 controls U+0080-U+009F
// and the bidirectional embeddings, overrides and isolates (U+202A-U+202E,
// U+2066-U+2069) as \u{NNNN}.
std::string printable(std::string_view text);

}  // namespace netclient
