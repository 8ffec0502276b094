// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "shells/tiedostonimet.h"

#include "files/files.h"

namespace {

bool fitsStem(char c) {
    // Unsigned, so that bytes from 0x80 up pass the comparison with space even where char is
    // signed.
    const auto u = static_cast<unsigned char>(c);
    return u > ' ' && u != 0x7F && c != '.' && c != '/' && c != '\\';
}

}  // namespace

std::string nameInField(const char* field, int length) {
    std::string name;
    // The length test comes first, so a full field without a terminator is not read beyond length.
    for (int i = 0; i < length && field[i] != ' ' && field[i] != '\0'; ++i) name += field[i];
    return name;
}

bool fitsShellName(std::string_view name) {
    constexpr std::string_view kPaate = ".pcx";
    // Only 5 to 12 characters pass, so the subtraction below cannot wrap.
    if (name.size() < kPaate.size() + 1 || name.size() > kPaate.size() + 8) return false;
    const std::string_view stem = name.substr(0, name.size() - kPaate.size());
    for (char c : stem) {
        if (!fitsStem(c)) return false;
    }
    return sameNames(name.substr(stem.size()), kPaate);
}

std::optional<std::string> colourSchemeName(const char* shellField) {
    const std::string shell = nameInField(shellField, kShellNameField);
    if (!fitsShellName(shell)) return std::nullopt;
    // The stem has no dot, so the first one starts the extension: "abc.PCX" gives "abc.pal".
    return shell.substr(0, shell.find('.') + 1) + "pal";
}
