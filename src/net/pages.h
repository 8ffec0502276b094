// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The net list and the shell gallery as HTML pages anyone can read, each in
// one language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/store.h"

namespace net {

constexpr int kPageRows = 50;

enum class Language { Finnish, English };

// ?lang=fi|en first, then the first of Finnish or English that the
// browser's Accept-Language names, else Finnish.
Language pageLanguage(const std::optional<std::string>& lang, const std::optional<std::string>& acceptLanguage);

// What the list page shows and how its links keep it.
struct ListPage {
    Language language = Language::Finnish;
    bool verified = true;
    int level = 0;           // 0 for every level
    bool watchable = false;  // the server serves the page that plays a replay
    std::string nextAfter;   // the keyset of the page that follows; empty for none
};

std::string listPageHtml(const ResultPage& page, const ListPage& shown);
std::string galleryPage(const std::vector<StoredShell>& shells, Language language);

// An ISO 8601 time in UTC as the pages show it: the date and the minute.
std::string shownTime(std::string_view iso);

}  // namespace net
