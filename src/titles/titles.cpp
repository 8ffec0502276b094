#include "titles/titles.h"

#include <string>
#include <string_view>

#include "display/font.h"
#include "display/pcx.h"
#include "display/screen.h"
#include "platform/platform.h"
#include "timing/keys.h"
#include "timing/timer.h"

namespace {

// A line of the credits: its place below the scroll position, and its text
// after the spaces that centre it.
struct CreditLine {
    int offset;
    int leadingSpaces;
    std::string_view text;
};

constexpr CreditLine kCredits[] = {
    {-60, 9, "Dodiruda 1.11"},
    {-45, 2, ""},
    {-30, 0, ""},
    {0, 8, "Ohjelmointi:"},
    {15, 6, "Dodiruda-tiimi"},
    {45, 8, "Grafiikka:"},
    {60, 6, "Dodiruda-tiimi"},
    {90, 40, ""},
    {105, 10, "\x84\x84" "net:"},
    {120, 6, "Dodiruda-tiimi"},
    {150, 8, "Suunnittelu:"},
    {165, 6, "Ei me semmosta..."},
    {195, 3, "Virallinen testiryhm\x84:"},
    {210, 7, "Dodiruda-tiimi"},
    {225, 4, "automaattiset testit"},
    {240, 6, "nauhoitetut pelit"},
    {270, 7, "Muut testaajat:"},
    {285, 7, "kaikki pelaajat"},
    {300, 6, "kaikki kokeilijat"},
    {315, 10, "ja sin\x84!"},
    {330, 10, "jne..."},
};

constexpr int kCreditsX = 60;
constexpr int kCreditsColour = 2;
constexpr int kBackground = 1;
// The list enters just below the screen and starts again once its last line
// has left the top.
constexpr int kScrollStart = 260;
constexpr int kScrollEnd = -340;
// At least 4 ticks a frame: the credits rise about 25 pixels a second.
constexpr int kFrameTicks = 4;

constexpr int kUnchanged = -1;
// Light red with the blink bit; the console keeps only those.
constexpr int kBlinkingLightRed = 1228;

// One piece of the closing text page, written in one go; the colour is set
// only where it changes.
struct PageRow {
    int colour;
    int leadingSpaces;
    std::string_view text;
    int trailingSpaces;
    bool lineBreak;
};

constexpr PageRow kPage[] = {
    {kUnchanged, 0, "", 0, true},
    {kUnchanged, 0, "", 0, true},
    {2, 28, "Made by:", 1, false},
    {9, 0, "Dodiruda-tiimi", 11, true},
    {9, 36, "dodiruda@example.org", 13, true},
    {9, 0, "", 0, true},
    {2, 26, "Osallistu", 0, false},
    {kBlinkingLightRed, 1, "Netti-Highscoreen!", 17, true},
    {2, 21, "L\x84het\x84", 1, false},
    {6, 0, "data01.dat", 1, false},
    {2, 0, "ja", 1, false},
    {6, 0, "kiru.dat", 1, false},
    {2, 0, "osoitteeseen", 8, true},
    {2, 19, "dodiruda@example.org . Jos pisteesi riitt\x84v\x84t, p\x84\x84set", 6, true},
    {2, 22, "nettilistoille todellisten kiru-gurujen", 10, true},
    {2, 36, "joukkoon!", 26, true},
    {2, 14, "", 0, true},
    {2, 21, "Alkavatko k\x84nnyk\x84n kuoret kyll\x84stytt\x84\x84?", 9, true},
    {2, 22, "Ei h\x84t\x84\x84! Nyt vain sekoilet dodirudan", 9, true},
    {2, 21, "nettisivuille ja imuroit lis\x84\x84 kuoria.", 9, true},
    {2, 17, "Voit my\x94s piirt\x84\x84 lis\x84\x84 kuoria ja l\x84hett\x84\x84 niit\x84", 4, true},
    {2, 18, "E-maililla. Parhaat l\x84p\x84isev\x84t tiens\x84 nettiin", 3, true},
    {2, 25, "koko kansan imuroitavaksi!", 0, true},
    {2, 0, "", 0, true},
    {2, 24, "Dodirudan viralliset kotisivut:", 0, true},
    {9, 28, "https://dodiruda.example.org/", 3, true},
};

// The 40 characters of a credit line.
std::string rivi(const CreditLine& line) {
    std::string characters(kTextLength, ' ');
    characters.replace(line.leadingSpaces, line.text.size(), line.text);
    return characters;
}

void piirraTekijat(int s) {
    for (const CreditLine& line : kCredits) text(rivi(line), kCreditsX, s + line.offset, kCreditsColour);
}

// The credits rise from the bottom until Enter; the first stage of the end
// screen.
void tekijat() {
    laatikko(0, 0, kScreenWidth, kScreenHeight, kBackground);
    const RGB black{0, 0, 0};
    const RGB lightBlue{20, 20, 63};
    setcolor(1, &black);
    setcolor(2, &lightBlue);
    laatikko(0, 0, kScreenWidth, kScreenHeight, kBackground);

    int s = kScrollStart;
    asennaTikki();
    bool loppu = false;
    while (!loppu) {
        Counter = 0;
        // Every waiting key is used up; an extended key's two codes as well.
        while (platform::keyWaiting()) {
            if (platform::readKey() == kEnter) loppu = true;
        }
        piirraTekijat(s);
        presentFrame();
        while (Counter < kFrameTicks) {
            laatikko(0, 0, kScreenWidth, kScreenHeight, kBackground);
            platform::waitInterrupts(kFrameTicks - Counter);
        }
        if (--s < kScrollEnd) s = kScrollStart;
    }
    DeinitTimer();
}

void loppusivu() {
    platform::setTextMode();
    int colour = kUnchanged;
    for (const PageRow& row : kPage) {
        if (row.colour != colour) {
            platform::textColor(row.colour);
            colour = row.colour;
        }
        std::string piece(row.leadingSpaces, ' ');
        piece += row.text;
        piece.append(row.trailingSpaces, ' ');
        if (row.lineBreak) piece += "\r\n";
        platform::consoleWrite(piece);
    }
}

}  // namespace

void alkukuva() {
    loadpcx("alkukuva.pcx", dblbuf);
    loadpal("alkukuva.pcx", palette);
    setpal(palette);
    presentFrame();
    nappis();
    laatikko(0, 0, kScreenWidth, kScreenHeight, 0);
    presentFrame();
}

void loppuTXT() {
    tekijat();
    loppusivu();
    nappis();
}
