// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// alkukuva.pcx: the title picture; alkukuva-en.pcc: the English edition's.
#pragma once

#include "canvas.h"
#include "glyphs.h"

namespace art {

// The name set in the game's own letters, enlarged and shaded, a worm on a
// summer hill looking up at a phone that plays the game. The game lists the
// title picture among the shells too and draws its menus over it with the
// default colour scheme, which its palette provides. hint, in code page 437,
// asks for a key below the worm.
Canvas drawTitle(const Font& font, const char* hint);

constexpr const char* kFinnishHint = "Paina jotain n\x84pp\x84int\x84";
constexpr const char* kEnglishHint = "Press any key";

}  // namespace art
