// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "texts/texts.h"

#include <algorithm>

#include <array>
#include <cstdio>
#include <string>

namespace texts {
namespace {

// Holds the wording table in both languages and hands out a text by its Id, with its spaces
// already around it. The first lookup that reaches the table spells out every entry in both
// languages at once; later ones only index that array. Two variables steer the result: chosen
// picks the language for get(Id), and a non-empty homePage replaces the text of LoppuKotisivu in
// both languages. The views that get returns point into storage kept here, so the one for a
// replaced home page is good only until the next setHomePage.
Language chosen = Language::Finnish;
// The end page's home-page line where the player chose a server; empty for the build's.
std::string homePage;

// A text with the spaces written before and after it.
struct Wording {
    // Not explicit, because the table's {"Jatka"} needs this conversion; such a text gets no
    // spaces on either side.
    constexpr Wording(std::string_view words) : text(words) {}
    // With trailing left out, {26, "Osallistu"} is padded in front only. {28, "Made by:", 1} also
    // gets one space behind it, which parts it from a piece written next on the same row.
    constexpr Wording(int before, std::string_view words, int after = 0)
        : leading(before), text(words), trailing(after) {}

    // Numbers of spaces, never negative: spelledOut passes them on as a string size, where -1
    // would become a huge length and throw.
    int leading = 0;
    // Only a view. The table's literals last the whole run, while the temporary Wording in
    // setHomePage is copied into a string before the caller's address can go away.
    std::string_view text;
    int trailing = 0;
};

// The id repeats what the row's position says, which is what lets the compiler check the table
// against the enum.
struct Entry {
    Id id;
    Wording finnish;
    Wording english;
};

// Screen texts in code page 437 (0x84 is "ä", 0x94 "ö"); console messages in
// UTF-8. The English ones use only characters the font draws and fit the
// boxes the Finnish ones stand in.
constexpr Entry kEntries[] = {
    {Tyhja, {""}, {""}},

    {Jatka, {"Jatka"}, {"Continue"}},
    {UusiPeli, {"Uusi peli"}, {"New game"}},
    {Vaikeusaste, {"Vaikeusaste"}, {"Difficulty"}},
    {Ennatykset, {"Enn\x84tykset"}, {"High scores"}},
    {Asetukset, {"Asetukset"}, {"Settings"}},
    {Kuoret, {"Kuoret"}, {"Shells"}},
    {Lopeta, {"Lopeta"}, {"Quit"}},

    {Pisteet, {"pisteet:"}, {"Score:"}},

    {AsetusAanet, {"\x84\x84net"}, {"Sound"}},
    {AsetusVieritys, {"Valikkojen vieritys"}, {"Sliding menus"}},
    {AsetusLopeta, {"Lopeta"}, {"Back"}},
    {AsetusPaalla, {"P\x84\x84ll\x84"}, {"On"}},
    {AsetusPoissa, {"Poissa"}, {"Off"}},

    {IlmoitusTiedosto, {"Tiedostoa data01.dat"}, {"The file data01.dat"}},
    {IlmoitusEiLoydy, {"ei l\x94ydy. Se luodaan"}, {"was not found. It"}},
    {IlmoitusMuuteltu, {"on muuteltu Se luodaan"}, {"has been altered. It"}},
    {IlmoitusUudestaan, {"uudestaan. Enn\x84tykset"}, {"will be created anew."}},
    {IlmoitusNollautuvat, {"nollautuvat!"}, {"High scores are reset!"}},

    {NimiKehote, {"Anna nimesi:"}, {"Your name:"}},
    {ListaOtsikko, {"Enn\x84tykset:"}, {"High scores:"}},

    {KuoretMuokkaa, {"F12 Muokkaa palettia"}, {"F12 Edit palette"}},
    // No digit key picks a shell: the English help names the keys that do.
    {KuoretOhje1, {"Valitse kuori"}, {"Choose a shell"}},
    {KuoretOhje2, {"numero- tai nuoli"}, {"with the arrow"}},
    {KuoretOhje3, {"n\x84pp\x84imill\x84."}, {"and page keys."}},

    {EditoriKiru, {"Kiru"}, {"Worm"}},
    {EditoriPelialue, {"Pelialue"}, {"Play area"}},
    {EditoriValikko, {"Valikko"}, {"Menu"}},
    {EditoriTeksti, {"Teksti"}, {"Text"}},
    {EditoriPassiivinen, {"Pass.Teksti"}, {"Inactive text"}},
    {EditoriKursori, {"Kursori"}, {"Cursor"}},
    {EditoriLopeta, {"Lopeta"}, {"Back"}},

    {TekijatVersio, {9, "Dodiruda 1.11"}, {9, "Dodiruda 1.11"}},
    {TekijatOhjelmointi, {8, "Ohjelmointi:"}, {7, "Programming:"}},
    {TekijatTiimi, {6, "Dodiruda-tiimi"}, {6, "Dodiruda team"}},
    {TekijatGrafiikka, {8, "Grafiikka:"}, {9, "Graphics:"}},
    {TekijatAanet, {10, "\x84\x84net:"}, {10, "Sound:"}},
    {TekijatSuunnittelu, {8, "Suunnittelu:"}, {10, "Design:"}},
    {TekijatEiSemmosta, {6, "Ei me semmosta..."}, {5, "Who needs it..."}},
    {TekijatTestiryhma, {3, "Virallinen testiryhm\x84:"}, {5, "Official test team:"}},
    {TekijatTestiTiimi, {7, "Dodiruda-tiimi"}, {6, "Dodiruda team"}},
    {TekijatTestit, {4, "automaattiset testit"}, {6, "automated tests"}},
    {TekijatPelit, {6, "nauhoitetut pelit"}, {6, "recorded games"}},
    {TekijatMuut, {7, "Muut testaajat:"}, {7, "Other testers:"}},
    {TekijatPelaajat, {7, "kaikki pelaajat"}, {6, "all the players"}},
    {TekijatKokeilijat, {6, "kaikki kokeilijat"}, {4, "everyone who tried"}},
    {TekijatSina, {10, "ja sin\x84!"}, {9, "and you!"}},
    {TekijatJne, {10, "jne..."}, {10, "etc..."}},

    {LoppuTekija, {28, "Made by:", 1}, {28, "Made by:", 1}},
    {LoppuNimi, {0, "Dodiruda-tiimi", 11}, {0, "Dodiruda team", 12}},
    {LoppuOsoite, {36, "dodiruda@example.org", 13}, {36, "dodiruda@example.org", 13}},
    {LoppuOsallistu, {26, "Osallistu"}, {27, "Join the"}},
    {LoppuHighscore, {1, "Netti-Highscoreen!", 17}, {1, "Net High Scores!", 19}},
    {LoppuLaheta, {21, "L\x84het\x84", 1}, {24, "Send", 1}},
    {LoppuPistetiedosto, {0, "data01.dat", 1}, {0, "data01.dat", 1}},
    {LoppuJa, {0, "ja", 1}, {0, "and", 1}},
    {LoppuKirutiedosto, {0, "kiru.dat", 1}, {0, "kiru.dat", 1}},
    {LoppuOsoitteeseen, {0, "osoitteeseen", 8}, {0, "to", 16}},
    {LoppuJosPisteesi,
     {19, "dodiruda@example.org . Jos pisteesi riitt\x84v\x84t, p\x84\x84set", 6},
     {13, "dodiruda@example.org. If your scores are good enough,", 12}},
    {LoppuNettilistoille,
     {22, "nettilistoille todellisten kiru-gurujen", 10},
     {23, "you will join the true worm gurus", 15}},
    {LoppuJoukkoon, {36, "joukkoon!", 26}, {31, "on the net lists!", 23}},
    {LoppuVali, {14, ""}, {14, ""}},
    {LoppuKyllastyttaa,
     {21, "Alkavatko k\x84nnyk\x84n kuoret kyll\x84stytt\x84\x84?", 9},
     {22, "Are the phone shells getting boring?", 11}},
    {LoppuEiHataa,
     {22, "Ei h\x84t\x84\x84! Nyt vain sekoilet dodirudan", 9},
     {21, "No worries! Just surf to the Dodiruda", 10}},
    {LoppuNettisivuille,
     {21, "nettisivuille ja imuroit lis\x84\x84 kuoria.", 9},
     {22, "web pages and download more shells.", 11}},
    {LoppuPiirtaa,
     {17, "Voit my\x94s piirt\x84\x84 lis\x84\x84 kuoria ja l\x84hett\x84\x84 niit\x84", 4},
     {18, "You can also draw more shells and send them", 8}},
    {LoppuEmaililla,
     {18, "E-maililla. Parhaat l\x84p\x84isev\x84t tiens\x84 nettiin", 3},
     {17, "by e-mail. The best ones find their way to the", 3}},
    {LoppuImuroitavaksi, {25, "koko kansan imuroitavaksi!"}, {25, "net for everyone to download!"}},
    {LoppuKotisivut, {24, "Dodirudan viralliset kotisivut:"}, {23, "The official Dodiruda home pages:"}},
    // The home page is where the net list and the gallery answer.
    {LoppuKotisivu, {28, DODIRUDA_NET_URL, 3}, {28, DODIRUDA_NET_URL, 3}},

    {ViestiPcxAvaus,
     {"Virhe PCX-tiedoston avauksessa: Tiedostoa ei löydy!"},
     {"Error opening a PCX file: File not found!"}},
    {ViestiPcxPaletti,
     {"Virhe PCX-tiedoston palettia luettaessa: Tiedostoa ei löydy!"},
     {"Error reading the palette of a PCX file: File not found!"}},
    {ViestiLiianVahanRiveja, {"Liian vähän rivejä"}, {"Too few lines"}},
};

// Lookups index the table by Id without searching, so row i must hold id i. If the rows of Jatka
// (1) and UusiPeli (2) were swapped, row 1 would hold 2 and the build would stop at the assertion
// below.
constexpr bool inOrderOfId() {
    for (int i = 0; i < kTekstit; ++i) {
        if (kEntries[i].id != i) return false;
    }
    return true;
}
// The size is compared first: with a row too few, && stops there and inOrderOfId never reads past
// the table. kTekstit stands last in the enum and so equals the number of texts.
static_assert(std::size(kEntries) == kTekstit && inOrderOfId(), "one entry for each text, in the order of Id");

std::string spelledOut(const Wording& w) {
    // Parentheses matter: braces would choose the initializer-list constructor and take the count
    // for a character. {9, "Dodiruda 1.11"} becomes 9 + 13 = 22 characters.
    return std::string(w.leading, ' ') + std::string(w.text) + std::string(w.trailing, ' ');
}

// The texts with their spaces, made once: Finnish ones first.
const std::array<std::string, 2 * kTekstit>& spelled() {
    // Built on the first call and constant from then on. The views given out by get depend on
    // these strings neither moving nor changing.
    static const std::array<std::string, 2 * kTekstit> all = [] {
        std::array<std::string, 2 * kTekstit> made;
        for (int i = 0; i < kTekstit; ++i) {
            made[i] = spelledOut(kEntries[i].finnish);
            // English texts lie kTekstit places after the Finnish ones, so UusiPeli (2) is at 2
            // and at kTekstit + 2. The lookup in get counts on the same offset.
            made[kTekstit + i] = spelledOut(kEntries[i].english);
        }
        return made;
    }();
    return all;
}

}  // namespace

std::optional<Language> languageNamed(std::string_view name) {
    // The match is exact: "EN" or "english" names no language.
    if (name == "fi") return Language::Finnish;
    if (name == "en") return Language::English;
    return std::nullopt;
}

// A separate literal, not derived from languageNamed: a language added there has to be added here
// too, or the messages leave it out.
const char* languageNames() { return "fi, en"; }

// Counts from the next get(Id) on; views fetched earlier keep the old language's text.
void setLanguage(Language language) { chosen = language; }

Language language() { return chosen; }

bool chooseLanguage(const char* program, const char* name) {
    // The null test comes first because a string_view made from a null pointer would read through
    // it. A missing and an unknown name both end as nullopt, and the branch below tells them apart
    // by name again.
    const std::optional<Language> named = name ? languageNamed(name) : std::nullopt;
    if (!named) {
        if (name) {
            std::fprintf(stderr, "%s: unknown language '%s' (known: %s)\n", program, name, languageNames());
        } else {
            std::fprintf(stderr, "%s: --lang needs a language (%s)\n", program, languageNames());
        }
        return false;
    }
    setLanguage(*named);
    return true;
}

std::string_view get(Id id, Language language) {
    // Covers numbers cast to Id and kTekstit itself, which is a count and has no row; indexing
    // with it would give the first English text or run off the array.
    if (id < 0 || id >= kTekstit) return {};
    if (id == LoppuKotisivu && !homePage.empty()) return homePage;
    // Everything but English reads the Finnish half, so a third language would need a half of its
    // own and a new offset here.
    return spelled()[(language == Language::English ? kTekstit : 0) + id];
}

std::string_view get(Id id) { return get(id, chosen); }

void setHomePage(std::string_view address) {
    // Where the build's server stands, as far as the line stays within the
    // 80 columns of the console.
    const Wording& line = kEntries[LoppuKotisivu].finnish;
    // With 3 trailing spaces, 77 columns are left for the indent and the address. Bytes count as
    // columns, which holds for plain ASCII only.
    const std::size_t room = 80 - static_cast<std::size_t>(line.trailing);
    // The comparison guards an unsigned subtraction: for 90 characters, 77 - 90 would wrap to a
    // huge number and the full indent would be used. An address of 40 keeps the indent of 28; one
    // of 60 gets 17, and 17 + 60 + 3 is exactly 80. From 77 on there is no indent, and a longer
    // address runs past the edge uncut.
    const std::size_t leading = address.size() >= room
                                    ? 0
                                    : std::min(static_cast<std::size_t>(line.leading), room - address.size());
    homePage = spelledOut({static_cast<int>(leading), address, line.trailing});
}

}  // namespace texts
