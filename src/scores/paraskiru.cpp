#include "scores/paraskiru.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "display/screen.h"
#include "game/worm.h"
#include "textfile/linetab.h"
#include "textfile/replace.h"
#include "timing/keys.h"

namespace {

constexpr const char* kTiedosto = "kiru.dat";
// The file keeps the longest worm and the empty segment that ends it.
constexpr int kSegmentit = kiruluokka::kWithEnd;

struct Sulkija {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The standard text-to-integer reading, held within the range of an int.
std::int32_t luku(const char* s) {
    const long long arvo = std::strtoll(s, nullptr, 10);
    if (arvo > INT32_MAX) return INT32_MAX;
    if (arvo < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(arvo);
}

void lueRivi(std::FILE* file, int n, std::int32_t& kohde) {
    if (lineTab.seekToWantedLine(file, n) == 1) {
        kohde = luku(lineTab.lineBuf);
    } else {
        liianVahanRiveja();
    }
}

// A cell that does not lie wholly in the frame can only come from an edited
// file; far out, its pixel position would not even fit in an int.
bool ruudussa(std::int32_t sarake, std::int32_t rivi) {
    return sarake >= -8 && sarake <= (kScreenWidth - 8 - 64) / 8 && rivi >= -5 &&
           rivi <= (kScreenHeight - 8 - 40) / 8;
}

}  // namespace

void tallennakiru(const kiruluokka& worm) {
    std::string tiedosto;
    for (int i = 0; i < kSegmentit; ++i) {
        tiedosto += std::to_string(worm.x[i]) + "\r\n";
        tiedosto += std::to_string(worm.y[i]) + "\r\n";
    }
    korvaaTiedosto(kTiedosto, tiedosto);
}

void naytaparaskiru() {
    // The best worm is drawn with its food on its head.
    GameState paras;
    kiruluokka& kiru = paras.worm;
    if (!voiAvataLuettavaksi(kTiedosto)) return;
    {
        std::unique_ptr<std::FILE, Sulkija> file(std::fopen(kTiedosto, "rb"));
        if (!file) return;
        lineTab.doLineTab(file.get());
        for (int i = 0; i < kSegmentit; ++i) {
            lueRivi(file.get(), 2 * i + 1, kiru.x[i]);
            lueRivi(file.get(), 2 * i + 2, kiru.y[i]);
        }
    }
    // The worm ends at its first segment outside the frame, as it would at an
    // empty one.
    for (int i = 0; i < kSegmentit; ++i) {
        if (ruudussa(kiru.x[i], kiru.y[i])) continue;
        for (int j = i; j < kSegmentit; ++j) kiru.x[j] = kiru.y[j] = 0;
        break;
    }
    paras.ruokax = kiru.x[0];
    paras.ruokay = kiru.y[0];
    piirrakiru(paras);
    presentFrame();
    nappis();
}
