// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "game/kiru.h"

kiruluokka::kiruluokka() : x{}, y{} {}
