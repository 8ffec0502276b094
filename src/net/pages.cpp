// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/pages.h"

#include "net/text.h"

namespace net {
namespace {

// Builds the HTML of the result list and the shell gallery by joining strings. Both page functions
// choose the reader's words and those of the other language, open the page with head(), add their
// rows and close it with kFoot. The list's links are made by listLink, so that view and level
// survive a click. Names, times, reasons and page keys pass through htmlEscape on their way into
// the markup, while the fixed words go in as they stand and must therefore be fit for HTML
// already.
struct Words {
    const char* code;
    const char* list;
    const char* shells;
    const char* verifiedView;
    const char* unverifiedView;
    const char* verifiedIntro;
    const char* unverifiedIntro;
    const char* results;
    const char* place;
    const char* name;
    const char* score;
    const char* level;
    const char* sent;
    const char* watch;
    const char* more;
    const char* allLevels;
    const char* otherLanguage;
    const char* bytes;
    const char* noResults;
};

// Filled by position: a new field in Words needs its text at the same place here and in kEnglish.
// All the fields have one type, so two swapped texts would still compile.
constexpr Words kFinnish{
    "fi",
    "Netti-Highscore",
    "Kuoret",
    "Todennetut tulokset",
    "Todentamattomat tulokset",
    "Todennettu tulos on peli, jonka pelin omat säännöt sallivat: se on pelattu uudelleen näppäimistään.",
    "Näitä tuloksia ei ole todennettu: uusinta puuttuu tai ei todista niitä.",
    "tulosta",
    "Sija",
    "Nimi",
    "Pisteet",
    "Taso",
    "Lähetetty",
    "Katso",
    "Lisää",
    "Kaikki tasot",
    "In English",
    "tavua",
    "Ei tuloksia vielä.",
};

constexpr Words kEnglish{
    "en",
    "Net high scores",
    "Shells",
    "Verified results",
    "Unverified results",
    "A verified result is a game that the game's own rules allow: it has been played again from its keys.",
    "These results are not verified: their replay is missing or does not prove them.",
    "results",
    "Place",
    "Name",
    "Score",
    "Level",
    "Sent",
    "Watch",
    "More",
    "All levels",
    "Suomeksi",
    "bytes",
    "No results yet.",
};

const Words& words(Language language) { return language == Language::English ? kEnglish : kFinnish; }

// The play field is 160 x 88; from 360 px wide it is shown twice as large.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:0 auto;max-width:60em;padding:0 8px;background:#c7d7a4;color:#1d2a10}"
    "a{color:#1d2a10}nav,footer{margin:.8em 0}nav a,.levels a{margin-right:.6em}"
    "ol.results{list-style:none;padding:0}"
    ".results li{display:flex;flex-wrap:wrap;gap:.3em 1em;align-items:baseline;padding:.5em 0;"
    "border-bottom:1px solid #8fa46a}"
    ".place{font-weight:bold;min-width:2.5em}.name{font-weight:bold;min-width:6em}"
    ".field{flex-basis:100%}.worm{display:block;width:162px;height:90px;image-rendering:crisp-edges;"
    "image-rendering:pixelated}"
    "@media (min-width:360px){.worm{width:324px;height:180px}}"
    ".shells{display:flex;flex-wrap:wrap;gap:1em}.shells img{width:320px;max-width:100%;image-rendering:pixelated}";

// Leaves the body element open for kFoot to close. The title is escaped here, but
// otherLanguageLink goes into the href unchanged, so the caller must pass it ready for HTML, as
// listLink returns it. The hreflang choice compares pointers, not letters, which works because w
// is one of the two constants that words() returns.
std::string head(const Words& w, const std::string& title, const std::string& otherLanguageLink) {
    return std::string("<!DOCTYPE html>\n<html lang=\"") + w.code +
           "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           htmlEscape(title) + "</title>\n<style>" + kStyle +
           "</style>\n</head>\n<body>\n<nav><a href=\"/?lang=" + w.code + "\">" + w.list +
           "</a><a href=\"/shells?lang=" + w.code + "\">" + w.shells + "</a><a href=\"" + otherLanguageLink +
           "\" hreflang=\"" + (w.code == kFinnish.code ? "en" : "fi") + "\">" + w.otherLanguage + "</a></nav>\n";
}

constexpr const char* kFoot = "</body>\n</html>\n";

// The list's address with its view, level and language, and what is added.
std::string listLink(const char* code, int level, bool verified, const std::string& after = "") {
    // The parameters are joined with &amp;amp; because the result goes straight into an href.
    // Defaults are left out: code "en", level 3 and the unverified view give
    // /?lang=en&amp;amp;verified=0&amp;amp;level=3, while level 0 in the verified view gives only
    // /?lang=en.
    std::string link = std::string("/?lang=") + code;
    if (!verified) link += "&amp;verified=0";
    if (level > 0) link += "&amp;level=" + std::to_string(level);
    if (!after.empty()) link += "&amp;after=" + htmlEscape(after);
    return link;
}

}  // namespace

// An unknown lang is passed over, not refused, and the header is tried next. For "sv, en;q=0.8,
// fi;q=0.5" the loop skips sv, cuts the second piece to "en" and returns English without looking
// at fi.
Language pageLanguage(const std::optional<std::string>& lang, const std::optional<std::string>& acceptLanguage) {
    if (lang == "en") return Language::English;
    if (lang == "fi") return Language::Finnish;
    if (acceptLanguage) {
        // The languages in the order given; weights are rarely other than falling.
        const std::string accepted = lowered(*acceptLanguage);
        std::size_t from = 0;
        while (from < accepted.size()) {
            const std::size_t comma = accepted.find(',', from);
            std::string tag = accepted.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            // Without a semicolon find gives npos, and the whole tag is kept.
            tag = tag.substr(0, tag.find(';'));
            const std::size_t start = tag.find_first_not_of(' ');
            if (start != std::string::npos) tag = tag.substr(start);
            // Compared by prefix, so that a tag with a region, such as en-gb, counts as its
            // language.
            if (tag.starts_with("fi")) return Language::Finnish;
            if (tag.starts_with("en")) return Language::English;
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    return Language::Finnish;
}

// Cuts by position and checks only the length and the T, so a text of another shape comes back
// unchanged. The seconds are dropped, not rounded.
std::string shownTime(std::string_view iso) {
    // 2027-01-04T19:11:59.720864Z as 2027-01-04 19:11 UTC
    if (iso.size() < 16 || iso[10] != 'T') return std::string(iso);
    return std::string(iso.substr(0, 10)) + " " + std::string(iso.substr(11, 5)) + " UTC";
}

std::string listPageHtml(const ResultPage& page, const ListPage& shown) {
    const Words& w = words(shown.language);
    const Words& other = words(shown.language == Language::English ? Language::Finnish : Language::English);
    const char* view = shown.verified ? w.verifiedView : w.unverifiedView;
    // The link to the other language keeps view and level but not the page key, so it leads to the
    // first page. The view and level links below do the same.
    std::string html = head(w, std::string("Dodiruda: ") + w.list, listLink(other.code, shown.level, shown.verified));
    html += std::string("<h1>") + w.list + "</h1>\n<p>" + (shown.verified ? w.verifiedIntro : w.unverifiedIntro) +
            "</p>\n<nav class=\"views\"><strong>" + view + "</strong> <a href=\"" +
            listLink(w.code, shown.level, !shown.verified) + "\">" +
            (shown.verified ? w.unverifiedView : w.verifiedView) + "</a></nav>\n<nav class=\"levels\">";
    // Level 0 stands for all levels. The level being shown is plain text, the other nine are
    // links.
    for (int level = 0; level <= 9; ++level) {
        const std::string label = level == 0 ? std::string(w.allLevels) : std::to_string(level);
        if (level == shown.level) {
            html += "<strong>" + label + "</strong> ";
        } else {
            html += "<a href=\"" + listLink(w.code, level, shown.verified) + "\">" + label + "</a>";
        }
    }
    html += "</nav>\n<p>" + std::to_string(page.total) + " " + w.results + "</p>\n";
    if (page.results.empty()) html += std::string("<p>") + w.noResults + "</p>\n";
    html += "<ol class=\"results\">\n";
    for (std::size_t i = 0; i < page.results.size(); ++i) {
        const StoredResult& r = page.results[i];
        const std::string id = std::to_string(r.id);
        html += "<li>";
        if (shown.verified) {
            // Places are counted on from the page's first one: with firstPlace 51 the third row, i
            // = 2, shows 53. The unverified view shows no places.
            html += "<span class=\"place\" title=\"" + std::string(w.place) + "\">" +
                    std::to_string(page.firstPlace + static_cast<std::int64_t>(i)) + ".</span>";
        }
        html += "<span class=\"name\">" + htmlEscape(displayName(r.nameBytes)) + "</span><span>" + w.score + " " +
                std::to_string(r.score) + "</span><span>" + w.level + " " + std::to_string(r.level) + "</span><span>" +
                w.sent + " <time datetime=\"" + htmlEscape(r.sent) + "\">" + htmlEscape(shownTime(r.sent)) +
                "</time></span>";
        if (!r.verified && r.why) html += "<span class=\"why\">" + htmlEscape(*r.why) + "</span>";
        if (r.hasReplay && shown.watchable) {
            html += "<a class=\"watch\" href=\"/play/?result=" + id + "\">" + w.watch + "</a>";
        }
        if (r.hasWorm) {
            html += "<div class=\"field\"><img class=\"worm\" width=\"162\" height=\"90\" alt=\"\" src=\"/results/" +
                    id + "/worm.png\"></div>";
        }
        html += "</li>\n";
    }
    html += "</ol>\n";
    // An empty key means that no page follows, and the link is left out.
    if (!shown.nextAfter.empty()) {
        html += "<p><a rel=\"next\" href=\"" + listLink(w.code, shown.level, shown.verified, shown.nextAfter) + "\">" +
                w.more + "</a></p>\n";
    }
    return html + kFoot;
}

std::string galleryPage(const std::vector<StoredShell>& shells, Language language) {
    const Words& w = words(language);
    const Words& other = words(language == Language::English ? Language::Finnish : Language::English);
    std::string html = head(w, std::string("Dodiruda: ") + w.shells, std::string("/shells?lang=") + other.code);
    html += std::string("<h1>") + w.shells + "</h1>\n<div class=\"shells\">\n";
    for (const StoredShell& s : shells) {
        // Escaped once here, since the name goes into attributes, addresses and text below.
        const std::string name = htmlEscape(s.name);
        html += "<figure><img alt=\"" + name + "\" src=\"/shells/" + name + ".png\"><figcaption><a href=\"/shells/" +
                name + ".pcx\">" + name + ".pcx</a>";
        // The palette link appears only for a shell that was stored with colours.
        if (s.colours) html += " <a href=\"/shells/" + name + ".pal\">" + name + ".pal</a>";
        html += " (" + std::to_string(s.bytes) + " " + w.bytes + ", " + htmlEscape(shownTime(s.sent)) +
                ")</figcaption></figure>\n";
    }
    html += "</div>\n";
    return html + kFoot;
}

}  // namespace net
