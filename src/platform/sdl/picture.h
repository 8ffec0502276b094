// The pixels the window shows and the screenshots hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/platform.h"

namespace sdl {

// A 6-bit palette component as the VGA's digital-to-analogue converter put
// it out: 63 is full brightness.
constexpr std::uint8_t expandComponent(std::uint8_t component) {
    const auto c = static_cast<std::uint8_t>(component & 63);
    return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}

// The frame through the palette: 320 x 200 pixels of red, green, blue.
inline void frameToRgb(const std::uint8_t* frame, const std::uint8_t* palette, std::uint8_t* rgb) {
    for (int i = 0; i < platform::kFrameBytes; ++i) {
        const std::uint8_t* entry = palette + frame[i] * 3;
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = expandComponent(entry[c]);
    }
}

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
