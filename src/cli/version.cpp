// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "cli/version.h"

namespace cli {

std::string_view version() { return DODIRUDA_VERSION; }

std::string_view copyright() {
    return "Copyright 2026 The Dodiruda developers.\n"
           "Free software under the MIT licence: use, change and share it as you like.";
}

}  // namespace cli
