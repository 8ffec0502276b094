// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/pages.h"

#include "net/text.h"

namespace net {
namespace {

// Builds the two HTML pages as one string each: a shared head, the page's own rows or figures, and
// a shared foot. Nothing is fetched here; the caller brings the rows, and for the list also their
// places and the offset they start at. Names and other stored text go through htmlEscape on their
// way in, while numbers are written as they are.
std::string head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"fi\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           htmlEscape(title) +
           "</title>\n<style>body{font-family:sans-serif;margin:1em auto;max-width:60em;padding:0 1em}"
           "table{border-collapse:collapse}td,th{padding:.2em .6em;text-align:left}"
           "tr:nth-child(even){background:#eee}.worm{height:3em;image-rendering:pixelated}"
           ".shells{display:flex;flex-wrap:wrap;gap:1em}.shells img{width:320px;image-rendering:pixelated}"
           "</style>\n</head>\n<body>\n<nav><a href=\"/\">Netti-Highscore</a> | <a href=\"/shells\">Kuoret</a></nav>\n";
}

constexpr const char* kFoot = "</body>\n</html>\n";

}  // namespace

// places must have an element for each row of page.results, in the same order, since both are read
// with one index.
std::string listPageHtml(const ResultPage& page, const std::vector<std::optional<std::int64_t>>& places,
                         long long offset) {
    std::string html = head("Dodiruda: Netti-Highscore");
    html += "<h1>Netti-Highscore</h1>\n<p>" + std::to_string(page.total) +
            " results. A verified result is a game that the rules allow, replayed from its keys.</p>\n";
    html +=
        "<table>\n<tr><th>Place</th><th>Name</th><th>Score</th><th>Level</th><th>Verified</th><th>Sent</th>"
        "<th>Worm</th></tr>\n";
    for (std::size_t i = 0; i < page.results.size(); ++i) {
        const StoredResult& r = page.results[i];
        const std::string id = std::to_string(r.id);
        // displayName turns the stored bytes into text before htmlEscape; the other way round,
        // characters it makes would go in unescaped. A row without a place shows a dash.
        html += "<tr><td>" + (places[i] ? std::to_string(*places[i]) : std::string("-")) + "</td><td>" +
                htmlEscape(displayName(r.nameBytes)) + "</td><td>" + std::to_string(r.score) + "</td><td>" +
                std::to_string(r.level) + "</td><td>" +
                (r.verified ? std::string("yes") : "no: " + htmlEscape(r.why.value_or(""))) + "</td><td>" +
                htmlEscape(r.sent) + "</td><td>";
        if (r.hasWorm) html += "<img class=\"worm\" alt=\"worm\" src=\"/results/" + id + "/worm.png\">";
        if (r.hasReplay) html += " <a href=\"/results/" + id + "/replay.rpl\">replay</a>";
        html += "</td></tr>\n";
    }
    html += "</table>\n<p>";
    if (offset > 0) {
        // Offset 250 goes back to 150, but 40 goes to 0 rather than below it.
        html += "<a href=\"/?offset=" + std::to_string(offset > kPageRows ? offset - kPageRows : 0) + "\">Earlier</a> ";
    }
    // The total is compared with the next page's start: with 200 results, offset 100 gives 200 <
    // 200, so the last page has no link to an empty one.
    if (offset + kPageRows < page.total)
        html += "<a href=\"/?offset=" + std::to_string(offset + kPageRows) + "\">More</a>";
    html += "</p>\n";
    return html + kFoot;
}

std::string galleryPage(const std::vector<StoredShell>& shells) {
    std::string html = head("Dodiruda: Kuoret");
    html += "<h1>Kuoret</h1>\n<div class=\"shells\">\n";
    for (const StoredShell& s : shells) {
        // Escaped once, the name serves as attribute, link path and text alike.
        const std::string name = htmlEscape(s.name);
        html += "<figure><img alt=\"" + name + "\" src=\"/shells/" + name + ".png\"><figcaption><a href=\"/shells/" +
                name + ".pcx\">" + name + ".pcx</a>";
        if (s.colours) html += " <a href=\"/shells/" + name + ".pal\">" + name + ".pal</a>";
        html += " (" + std::to_string(s.bytes) + " bytes, " + htmlEscape(s.sent) + ")</figcaption></figure>\n";
    }
    html += "</div>\n";
    return html + kFoot;
}

}  // namespace net
