// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The net list and the shell gallery as HTML pages anyone can read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/store.h"

namespace net {

constexpr int kPageRows = 100;

// places: each row's place among the verified results, or nullopt.
std::string listPageHtml(const ResultPage& page, const std::vector<std::optional<std::int64_t>>& places,
                         long long offset);
std::string galleryPage(const std::vector<StoredShell>& shells);

}  // namespace net
