// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "titles/titles.h"

#include <string>

#include "display/font.h"
#include "display/pcx.h"
#include "display/screen.h"
#include "files/files.h"
#include "platform/platform.h"
#include "texts/texts.h"
#include "timing/keys.h"
#include "timing/timer.h"

namespace {

// A line of the credits: its place below the scroll position, and its text
// with the spaces that centre it.
struct CreditLine {
    int offset;
    texts::Id text;
};

constexpr CreditLine kCredits[] = {
    {-60, texts::TekijatVersio},
    {-45, texts::Tyhja},
    {-30, texts::Tyhja},
    {0, texts::TekijatOhjelmointi},
    {15, texts::TekijatTiimi},
    {45, texts::TekijatGrafiikka},
    {60, texts::TekijatTiimi},
    {90, texts::Tyhja},
    {105, texts::TekijatAanet},
    {120, texts::TekijatTiimi},
    {150, texts::TekijatSuunnittelu},
    {165, texts::TekijatEiSemmosta},
    {195, texts::TekijatTestiryhma},
    {210, texts::TekijatTestiTiimi},
    {225, texts::TekijatTestit},
    {240, texts::TekijatPelit},
    {270, texts::TekijatMuut},
    {285, texts::TekijatPelaajat},
    {300, texts::TekijatKokeilijat},
    {315, texts::TekijatSina},
    {330, texts::TekijatJne},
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

// One piece of the closing text page, with its spaces, written in one go;
// the colour is set only where it changes.
struct PageRow {
    int colour;
    texts::Id text;
    bool lineBreak;
};

constexpr PageRow kPage[] = {
    {kUnchanged, texts::Tyhja, true},
    {kUnchanged, texts::Tyhja, true},
    {2, texts::LoppuTekija, false},
    {9, texts::LoppuNimi, true},
    {9, texts::LoppuOsoite, true},
    {9, texts::Tyhja, true},
    {2, texts::LoppuOsallistu, false},
    {kBlinkingLightRed, texts::LoppuHighscore, true},
    {2, texts::LoppuLaheta, false},
    {6, texts::LoppuPistetiedosto, false},
    {2, texts::LoppuJa, false},
    {6, texts::LoppuKirutiedosto, false},
    {2, texts::LoppuOsoitteeseen, true},
    {2, texts::LoppuJosPisteesi, true},
    {2, texts::LoppuNettilistoille, true},
    {2, texts::LoppuJoukkoon, true},
    {2, texts::LoppuVali, true},
    {2, texts::LoppuKyllastyttaa, true},
    {2, texts::LoppuEiHataa, true},
    {2, texts::LoppuNettisivuille, true},
    {2, texts::LoppuPiirtaa, true},
    {2, texts::LoppuEmaililla, true},
    {2, texts::LoppuImuroitavaksi, true},
    {2, texts::Tyhja, true},
    {2, texts::LoppuKotisivut, true},
    {9, texts::LoppuKotisivu, true},
};

// The 40 characters of a credit line.
std::string creditText(const CreditLine& line) {
    std::string characters(texts::get(line.text).substr(0, kTextLength));
    characters.resize(kTextLength, ' ');
    return characters;
}

void drawCredits(int s) {
    for (const CreditLine& line : kCredits) text(creditText(line), kCreditsX, s + line.offset, kCreditsColour);
}

// The credits rise from the bottom until Enter; the first stage of the end
// screen.
void scrollCredits() {
    laatikko(0, 0, kScreenWidth, kScreenHeight, kBackground);
    const RGB black{0, 0, 0};
    const RGB lightBlue{20, 20, 63};
    setcolor(1, &black);
    setcolor(2, &lightBlue);
    laatikko(0, 0, kScreenWidth, kScreenHeight, kBackground);

    int s = kScrollStart;
    installTick();
    bool loppu = false;
    while (!loppu) {
        Counter = 0;
        // Every waiting key is used up; an extended key's two codes as well.
        while (platform::keyWaiting()) {
            if (platform::readKey() == kEnter) loppu = true;
        }
        drawCredits(s);
        presentFrame();
        // The next frame's background is laid while this one still has
        // ticks to wait, and only then.
        if (Counter < kFrameTicks) laatikko(0, 0, kScreenWidth, kScreenHeight, kBackground);
        waitTicks(kFrameTicks);
        if (--s < kScrollEnd) s = kScrollStart;
    }
    DeinitTimer();
}

void endPage() {
    platform::setTextMode();
    int colour = kUnchanged;
    for (const PageRow& row : kPage) {
        if (row.colour != colour) {
            platform::textColor(row.colour);
            colour = row.colour;
        }
        std::string piece(texts::get(row.text));
        if (row.lineBreak) piece += "\r\n";
        platform::consoleWrite(piece);
    }
}

// A folder filled before the English picture was shipped has only the Finnish one.
const char* titlePicture() {
    if (texts::language() == texts::Language::English && findFile(kEnglishTitlePicture)) {
        return kEnglishTitlePicture;
    }
    return "alkukuva.pcx";
}

}  // namespace

void alkukuva() {
    const char* picture = titlePicture();
    loadpcx(picture, dblbuf);
    loadpal(picture, palette);
    setpal(palette);
    presentFrame();
    nappis();
    laatikko(0, 0, kScreenWidth, kScreenHeight, 0);
    presentFrame();
}

void loppuTXT() {
    scrollCredits();
    endPage();
    nappis();
}
