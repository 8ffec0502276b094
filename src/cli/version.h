// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The release every Dodiruda program names on --version.
#pragma once

#include <string_view>

namespace cli {

// The release, as the build names it.
std::string_view version();
std::string_view copyright();

}  // namespace cli
