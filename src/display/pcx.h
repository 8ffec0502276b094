// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Reader of the game's 256-colour PCX pictures. A picture's file is found
// whatever the letter case of its name; one of exactly that name wins.
#pragma once

#include <cstdint>

// Decodes the pixels of the picture into dest, a 64000-byte buffer; never
// writes past it. A missing file ends the program with status 1.
void loadpcx(const char* name, std::uint8_t* dest);
// Reads the palette appended to the picture into pal (768 components, 0-63).
// A missing file ends the program with status 1.
void loadpal(const char* name, std::uint8_t* pal);
