// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The catalogue of shell pictures and the loading of the shell in use.
#pragma once

#include <string>

#include "shells/tiedostonimet.h"

class kuoriluokka {
public:
    static constexpr int kNameField = kShellNameField;
    static constexpr int kEntries = 200;
    static constexpr int kMaxNames = 197;

    char nykyinen[kNameField];
    // Character position first, entry second.
    char kuorinimet[kNameField][kEntries];
    char valittu[kNameField];
    int maara;

    kuoriluokka();
    ~kuoriluokka() = default;
};

// Entry i of the table as its 14 characters; an index outside the table
// gives a blank entry.
std::string shellName(const kuoriluokka& k, int i);
// True for a blank entry: its first character is a space.
bool isBlankShell(const kuoriluokka& k, int i);

void luekuori(kuoriluokka& k);
void tallennakuoret(kuoriluokka& k);
void lataakuva();
