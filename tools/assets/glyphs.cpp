// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "glyphs.h"

#include <algorithm>
#include <charconv>

namespace art {
namespace {

// Turns font drawings in text form into glyphs, and glyphs into pictures. parseFont reads line by
// line: a header opens a glyph, rows fill it, and the next other line, header or end of the source
// closes it and settles its size. The checks made there are what later code leans on, since
// Glyph::ink does not test its bounds. setText lays glyphs out in a mask of their own, and
// drawText copies that mask's ink to a canvas.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ') ++at;
        if (at > start) out.push_back(line.substr(start, at - start));
    }
    return out;
}

// The whole word must be a number: "12x" fails, as does a value too large for int, while "-3" is
// accepted.
bool number(std::string_view word, int& value) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

// The drawings are UTF-8; the game's two letters beyond ASCII are its code
// page 437 bytes.
bool characterCode(std::string_view word, unsigned char& code) {
    if (word == "\xC3\xA4") {
        code = 0x84;
    } else if (word == "\xC3\xB6") {
        code = 0x94;
    } else if (word.size() == 1 && static_cast<unsigned char>(word[0]) > ' ' &&
               static_cast<unsigned char>(word[0]) < 0x7F) {
        code = static_cast<unsigned char>(word[0]);
    } else {
        // A space ends here too; it needs no drawing, as setText moves the pen for it.
        return false;
    }
    return true;
}

bool isRow(std::string_view line) { return !line.empty() && line.find_first_not_of(".#") == std::string_view::npos; }

bool readHeader(std::string_view line, Glyph& g) {
    const std::vector<std::string_view> w = words(line);
    // Five fixed words and then name and value pairs make the count odd, so "glyph A at 10 20
    // shift -1" has seven. The size is tested first because the later tests index into w.
    if (w.size() < 5 || w.size() % 2 == 0 || w[0] != "glyph" || w[2] != "at") return false;
    if (!characterCode(w[1], g.code) || !number(w[3], g.sx) || !number(w[4], g.sy)) return false;
    // Marks the advance as not given; finish then puts the cell's width in its place.
    g.advance = -1;
    for (std::size_t i = 5; i + 1 < w.size(); i += 2) {
        int value = 0;
        if (!number(w[i + 1], value)) return false;
        if (w[i] == "advance") {
            g.advance = value;
        } else if (w[i] == "shift") {
            g.shift = value;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// Gives the first match or null. The pointer is into glyphs and holds only while that vector is
// unchanged.
const Glyph* Font::find(unsigned char code) const {
    for (const Glyph& g : glyphs) {
        if (g.code == code) return &g;
    }
    return nullptr;
}

std::optional<Font> parseFont(std::string_view source, std::string& error) {
    Font font;
    // Points at the glyph being filled, inside font.glyphs. finish clears it before another glyph
    // is pushed, because growing the vector could leave it dangling.
    Glyph* open = nullptr;
    bool rowsEnded = false;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "font drawing line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    // Closes the open glyph and derives its size from its rows. It returns false only for a glyph
    // without rows; with nothing open it succeeds and does nothing.
    auto finish = [&]() -> bool {
        if (open == nullptr) return true;
        if (open->rows.empty()) return false;
        open->width = static_cast<int>(open->rows.front().size());
        open->height = static_cast<int>(open->rows.size());
        if (open->advance < 0) open->advance = open->width;
        open = nullptr;
        return true;
    };
    std::size_t at = 0;
    // at may equal the size, so an empty source still counts as one empty line. After the last
    // line at is one past the size, which ends the loop.
    while (at <= source.size()) {
        std::size_t end = source.find('\n', at);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(at, end - at);
        // Without this, a file with CRLF line ends would have no line that isRow accepts.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = end + 1;
        ++lineNumber;
        if (line.starts_with("glyph ")) {
            if (!finish()) return fail("the glyph before has no rows");
            Glyph g;
            if (!readHeader(line, g)) return fail("expected \"glyph C at X Y\"");
            if (font.find(g.code) != nullptr) return fail("a second drawing of the same character");
            font.glyphs.push_back(g);
            open = &font.glyphs.back();
            rowsEnded = false;
        } else if (open != nullptr && isRow(line)) {
            if (rowsEnded) return fail("rows of a glyph must follow each other");
            // The width comes from the first row alone, and ink indexes the others with it, so a
            // shorter row would be read past its end.
            if (!open->rows.empty() && line.size() != open->rows.front().size()) {
                return fail("a row of another width");
            }
            open->rows.emplace_back(line);
            // The row is already added, so its own height counts. In a picture 320 wide, a cell at
            // sx 310 may have rows of 10 but not of 11.
            if (open->sx < 0 || open->sy < 0 || open->sx + static_cast<int>(line.size()) > kScreenWidth ||
                open->sy + static_cast<int>(open->rows.size()) > kScreenHeight) {
                return fail("the cell reaches out of the picture");
            }
        } else if (open != nullptr && !open->rows.empty()) {
            rowsEnded = true;
            if (!finish()) return fail("a glyph without rows");
        }
    }
    // The last glyph may run up to the end of the source, with no line after it to close it.
    if (!finish()) return fail("the last glyph has no rows");
    if (font.glyphs.empty()) return fail("no glyphs");
    return font;
}

Canvas drawFontPicture(const Font& font) {
    Canvas c;
    // Only zero against non-zero counts; white ink on black shows the cells.
    c.setColour(15, {255, 255, 255});
    for (const Glyph& g : font.glyphs) {
        for (int row = 0; row < g.height; ++row) {
            for (int col = 0; col < g.width; ++col) {
                // Air is left unwritten, so where cells overlap their ink is joined.
                if (g.ink(col, row)) c.set(g.sx + col, g.sy + row, 15);
            }
        }
    }
    return c;
}

bool TextMask::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return ink[static_cast<std::size_t>(y) * width + x] != 0;
}

// Works in two passes: the first places the glyphs and finds the extent, the second fills the
// mask, whose size is not known before. Text without a drawn glyph gives an empty mask.
TextMask setText(const Font& font, std::string_view cp437) {
    struct Placed {
        const Glyph* glyph;
        int x;
    };
    std::vector<Placed> placed;
    int pen = 0, left = 0, right = 0, height = 0;
    for (const char ch : cp437) {
        const auto code = static_cast<unsigned char>(ch);
        if (code == ' ') {
            // Seven pixels for the space and one for the gap that follows a glyph too.
            pen += 8;
            continue;
        }
        const Glyph* g = font.find(code);
        if (g == nullptr) {
            // A character without a drawing takes up just the gap.
            pen += 1;
            continue;
        }
        placed.push_back({g, pen + g->shift});
        // left starts at 0 and can only fall. A leading glyph of width 4 and shift -2 gives left
        // -2 and right 2, so the mask is 4 wide and its pen is at column 2.
        left = std::min(left, pen + g->shift);
        right = std::max(right, pen + g->shift + g->width);
        height = std::max(height, g->height);
        pen += g->advance + 1;
    }
    TextMask mask;
    mask.pen = -left;
    mask.width = right - left;
    mask.height = height;
    mask.ink.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
    for (const Placed& p : placed) {
        for (int row = 0; row < p.glyph->height; ++row) {
            for (int col = 0; col < p.glyph->width; ++col) {
                if (p.glyph->ink(col, row)) {
                    // p.x may be negative and wraps in this unsigned sum, but it is never below
                    // left, so taking left away brings the sum back to a valid column.
                    mask.ink[static_cast<std::size_t>(row) * mask.width + p.x - left + col] = 1;
                }
            }
        }
    }
    return mask;
}

void drawText(Canvas& c, const Font& font, std::string_view cp437, int x, int y, int index) {
    const TextMask mask = setText(font, cp437);
    for (int row = 0; row < mask.height; ++row) {
        for (int col = 0; col < mask.width; ++col) {
            // Subtracting the pen puts the text's origin, not the mask's left edge, at x: with pen
            // 2 and x 50, column 0 lands on 48. Air leaves the canvas as it was.
            if (mask.at(col, row)) c.set(x - mask.pen + col, y + row, index);
        }
    }
}

}  // namespace art
