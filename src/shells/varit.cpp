#include "shells/varit.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/screen.h"
#include "shells/tiedostonimet.h"
#include "textfile/linetab.h"
#include "textfile/replace.h"

namespace {

constexpr int kVareja = 5;
constexpr int kOletukset[kVareja] = {1, 10, 20, 30, 40};

void oletusvarit() {
    for (int i = 0; i < kVareja; ++i) paletti[i] = kOletukset[i];
}

// Decimal text as the standard conversion reads it; a number too large for
// an int is taken as the nearest one that fits.
int luku(const char* s) {
    const long value = std::strtol(s, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

void lataapaletti(const char* shellName) {
    const std::optional<std::string> nimi = varikaavionNimi(shellName);
    const std::optional<std::string> tiedosto = nimi ? etsiTiedosto(*nimi) : std::nullopt;
    if (!tiedosto) {
        oletusvarit();
        if (nimi) tallennapaletti(nimi->c_str());
        return;
    }
    std::FILE* file = std::fopen(tiedosto->c_str(), "r");
    if (!file) {
        // The file is there but cannot be read: it may still hold the
        // player's colours, so it is not replaced by the defaults.
        oletusvarit();
        return;
    }
    lineTab.doLineTab(file);
    for (int rivi = 1; rivi <= kVareja; ++rivi) {
        if (lineTab.seekToWantedLine(file, rivi)) {
            paletti[rivi - 1] = luku(lineTab.lineBuf);
        } else {
            liianVahanRiveja();
        }
    }
    std::fclose(file);
}

void tallennapaletti(const char* schemeFileName) {
    std::string bytes;
    for (int i = 0; i < kVareja; ++i) bytes += std::to_string(paletti[i]) + "\r\n";
    // An existing file keeps its own letter case.
    korvaaTiedosto(etsiTiedosto(schemeFileName).value_or(schemeFileName), bytes);
}
