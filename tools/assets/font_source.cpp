// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "glyphs.h"

namespace art {

std::string_view fontSource() {
    // The drawings are built in, so the installed tool needs no source tree.
    static constexpr char kDrawings[] =
#include "../../assets/font.txt"
        ;
    return {kDrawings, sizeof kDrawings - 1};
}

}  // namespace art
