// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The names of the screenshots Print Screen saves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace sdl {

// The name of a screenshot taken at that local time; a second one within
// the same second gets "-2", then "-3", so none replaces another.
inline std::string screenshotName(const std::tm& time, int attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "dodiruda-%04d-%02d-%02d-%02d%02d%02d", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    std::string result = name;
    if (attempt > 1) {
        result += '-';
        result += std::to_string(attempt);
    }
    result += ".png";
    return result;
}

}  // namespace sdl
