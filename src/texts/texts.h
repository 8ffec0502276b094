// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Every text the game shows or prints, in Finnish and in English, and the
// language of this run. Finnish unless the player asks for another.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace texts {

enum class Language { Finnish, English };

// The language of a command-line name: "fi" or "en".
std::optional<Language> languageNamed(std::string_view name);
// The names languageNamed knows, for messages: "fi, en".
const char* languageNames();

void setLanguage(Language language);
Language language();
// The language of a --lang option: chooses it, or says on standard error in
// the program's name why it cannot (no name, or one it does not know).
bool chooseLanguage(const char* program, const char* name);

// Screen texts are code page 437 for the font; those drawn in 40 characters
// stay within that. Console messages (Viesti...) are UTF-8 for the terminal.
// Credit lines and pieces of the end page carry the spaces that centre them.
enum Id : int {
    Tyhja,  // a blank line, the same in every language

    // The main menu; the palette editor shows the same texts.
    Jatka,
    UusiPeli,
    Vaikeusaste,
    Ennatykset,
    Asetukset,
    Kuoret,
    Lopeta,

    Pisteet,  // the label of the score box

    // The settings screen.
    AsetusAanet,
    AsetusVieritys,
    AsetusLopeta,
    AsetusPaalla,
    AsetusPoissa,

    // The notice of a missing or altered score file.
    IlmoitusTiedosto,
    IlmoitusEiLoydy,
    IlmoitusMuuteltu,
    IlmoitusUudestaan,
    IlmoitusNollautuvat,

    NimiKehote,    // the name box's prompt
    ListaOtsikko,  // the title of the high-score list

    // The shell screen.
    KuoretMuokkaa,
    KuoretOhje1,
    KuoretOhje2,
    KuoretOhje3,

    // The palette editor's labels.
    EditoriKiru,
    EditoriPelialue,
    EditoriValikko,
    EditoriTeksti,
    EditoriPassiivinen,
    EditoriKursori,
    EditoriLopeta,

    // The scrolling credits.
    TekijatVersio,
    TekijatOhjelmointi,
    TekijatTiimi,
    TekijatGrafiikka,
    TekijatAanet,
    TekijatSuunnittelu,
    TekijatEiSemmosta,
    TekijatTestiryhma,
    TekijatTestiTiimi,
    TekijatTestit,
    TekijatPelit,
    TekijatMuut,
    TekijatPelaajat,
    TekijatKokeilijat,
    TekijatSina,
    TekijatJne,

    // The pieces of the text page that closes the game, one per write.
    LoppuTekija,
    LoppuNimi,
    LoppuOsoite,
    LoppuOsallistu,
    LoppuHighscore,
    LoppuLaheta,
    LoppuPistetiedosto,
    LoppuJa,
    LoppuKirutiedosto,
    LoppuOsoitteeseen,
    LoppuJosPisteesi,
    LoppuNettilistoille,
    LoppuJoukkoon,
    LoppuVali,
    LoppuKyllastyttaa,
    LoppuEiHataa,
    LoppuNettisivuille,
    LoppuPiirtaa,
    LoppuEmaililla,
    LoppuImuroitavaksi,
    LoppuKotisivut,
    LoppuKotisivu,

    // Console messages.
    ViestiPcxAvaus,
    ViestiPcxPaletti,
    ViestiLiianVahanRiveja,

    kTekstit
};

// The text in the language of this run.
std::string_view get(Id id);
// The text in a given language.
std::string_view get(Id id, Language language);

// The end page's home page becomes address (plain ASCII, as a server address
// the player chose is), in place of the build's server, in every language.
void setHomePage(std::string_view address);

}  // namespace texts
