// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// alkukuva.pcx: the title picture.
#pragma once

#include "canvas.h"
#include "glyphs.h"

namespace art {

// The name set in the game's own letters, enlarged and shaded, a worm on a
// summer hill looking up at a phone that plays the game. The game lists the
// title picture among the shells too and draws its menus over it with the
// default colour scheme, which its palette provides.
Canvas drawTitle(const Font& font);

}  // namespace art
