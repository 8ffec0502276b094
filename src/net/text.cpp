// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/text.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "platform/common/console.h"

namespace net {
namespace {

// What the code page draws for the control bytes 0-31 (0 draws nothing).
constexpr std::array<char32_t, 32> kControlSymbols{
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

}  // namespace

std::string displayName(std::string_view cp437) {
    // A name of nothing but padding ends at 0 and gives an empty string. Blanks and zero bytes
    // before the last other byte stay, and such a zero byte is drawn as a blank, the first entry
    // of the table.
    std::size_t end = cp437.size();
    while (end > 0 && (cp437[end - 1] == ' ' || cp437[end - 1] == '\0')) --end;
    std::string out;
    for (std::size_t i = 0; i < end; ++i) {
        const auto code = static_cast<std::uint8_t>(cp437[i]);
        if (code < 32) {
            platform::appendUtf8(out, kControlSymbols[code]);
        } else if (code == 127) {
            // Code page 437 draws a small house for byte 127, which lies outside the table of the
            // first 32 symbols.
            platform::appendUtf8(out, U'\u2302');
        } else {
            platform::appendUtf8(out, platform::cp437ToUnicode(code));
        }
    }
    return out;
}

std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A plain char may be signed, and a byte above 127 would then give a negative index. As
        // unsigned, 0xE9 splits into 14 and 9 and is written "e9".
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string isoTime(std::chrono::system_clock::time_point when) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // Room for any value the fields may hold, so that nothing is ever cut.
    char text[96];
    // The fraction is padded to six digits, so that times compare as text in their own order:
    // 1500000 microseconds give second 1 and the fraction 500000, written "01.500000Z".
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<long long>(micros % 1000000));
    return text;
}

std::string htmlEscape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            // Both kinds of quote are replaced, so the text also fits inside a quoted attribute.
            // Going through the input once keeps the new ampersands from being escaped again.
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::optional<long long> wholeNumber(std::string_view text) {
    // Eighteen digits stay below the largest long long, about 9.2 * 10^18, so stoll cannot throw
    // here. Signs and blanks are refused, and leading zeros are accepted: "007" gives 7.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::stoll(std::string(text));
}

}  // namespace net
