// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game folder in the page. The page has loaded it from the browser's
// storage into /dodiruda and the pictures made at build time into
// /pictures before the game starts.
#pragma once

namespace web {

// Adds the pictures the folder lacks, replacing none of the player's files,
// and makes the folder the current directory; ends the run when it cannot.
// store: the page stores what was added (a watch writes nothing, so its
// pictures stay in the page's memory only).
void enterGameFolder(bool store);

}  // namespace web
