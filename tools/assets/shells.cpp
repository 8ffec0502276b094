// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "shells.h"

namespace art {

std::span<const Shell> shells() {
    static constexpr Shell kShells[] = {
        {"harmaa.pcx", drawHarmaa},
        {"yosini.pcx", drawYosini},
        {"lelu.pcx", drawLelu},
        {"ohut.pcx", drawOhut},
    };
    return kShells;
}

}  // namespace art
