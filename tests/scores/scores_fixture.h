// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// What the high-score tests share: the screen harness over a shell that every
// drawn pixel tells from, and tables and files to compare.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "scores/highscore.h"
#include "support/screen_test.h"

namespace scores_test {

using namespace testing_support;
using namespace testing_support::colour;

// The known pictures over a patterned shell, so that every pixel a screen
// draws tells from the shell beneath.
class ScoresTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        usePatternedShell();
    }

    Frame shell() const { return Frame(kuva, kuva + kScreenBytes); }

    // The default table as a start without data01.dat gives it, the notice
    // closed and forgotten.
    highScore defaultTable() {
        const bool present = std::filesystem::exists("data01.dat");
        if (present) std::filesystem::rename("data01.dat", "data01.dat.aside");
        press({key("Esc")});
        highScore table;
        if (present) std::filesystem::rename("data01.dat.aside", "data01.dat");
        forget();
        return table;
    }
};

// A table whose every value differs from the defaults, with names that hold
// characters above 127, which passes the check and fails it again when any
// one of its numbers changes by 1.
inline void fillTable(highScore& table) {
    const char* names[10] = {
        "Ann\x84    ", "B\x94rje   ", "ccc     ", "Dd-d.d,d", "E       ", "\x81\x8e\xe1\xfe\x01\x7f\x80\xff",
        "Gg      ",    "Hh      ",    "Ii      ", "Jj      "};
    const std::int32_t scores[10] = {2000, 603, 500, 377, 120, 56, 21, 14, 12, -4};
    const std::int32_t levels[10] = {5, 3, 4, 1, 8, 7, 3, 7, 6, 2};
    for (int i = 0; i < 10; ++i) {
        std::memcpy(table.nimet[i], names[i], 8);
        table.nimet[i][8] = '\0';
        table.tulokset[i] = scores[i];
        table.vaikeudet[i] = levels[i];
        table.ruoat[i] = scores[i] / levels[i];
    }
}

inline void expectSameTable(const highScore& a, const highScore& b) {
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::string(a.nimet[i], 8), std::string(b.nimet[i], 8)) << "entry " << i;
        EXPECT_EQ(a.tulokset[i], b.tulokset[i]) << "entry " << i;
        EXPECT_EQ(a.vaikeudet[i], b.vaikeudet[i]) << "entry " << i;
        EXPECT_EQ(a.ruoat[i], b.ruoat[i]) << "entry " << i;
    }
}

inline void expectDefaultTable(const highScore& table) {
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::string(table.nimet[i], 9), std::string("Vorkki") + char('0' + i) + " " + '\0');
        EXPECT_EQ(table.tulokset[i], 90 - 9 * i);
        EXPECT_EQ(table.vaikeudet[i], 9);
        EXPECT_EQ(table.ruoat[i], 10 - i);
    }
}

// The lines of a file with CR LF ends, without the ends.
inline std::vector<std::string> crlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline std::string joinCrlf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

}  // namespace scores_test
