// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The best worm, kept in kiru.dat.
#pragma once

#include "game/kiru.h"

void tallennakiru(const kiruluokka& worm);
void naytaparaskiru();
