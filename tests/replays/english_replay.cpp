// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The English edition as a player meets it, through the replay runner with
// --lang en and the game's own pictures: every screen's texts in their boxes,
// the credits and the end page, the console messages; Finnish without the
// option; the same files written in either language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/pcx.h"
#include "display/screen.h"
#include "scores/highscore.h"
#include "support/screen_test.h"
#include "titles/end_page.h"
#include "titles/titles.h"

namespace {

using namespace testing_support;
using namespace testing_support::colour;

namespace fs = std::filesystem;

// Position and size are in screen pixels, and colour is the palette index that the captured frame
// holds, not an RGB value.
struct Rect {
    int x, y, w, h, colour;
};

// The string holds the bytes of the game's own character set, and x and y go to text() unchanged.
struct Words {
    std::string cp437;
    int x, y, colour;
};

// A box as the screen should show it: filled, the bars and marks drawn over
// it, the texts over those. Every text must also stay inside the box.
struct Box {
    Rect area;
    std::vector<Rect> fills;
    std::vector<Words> words;
};

// Works in two passes: first each text alone on an empty screen, to see where its pixels fall,
// then the whole box redrawn and compared with the capture. Both passes draw into dblbuf, so
// whatever it held is lost, and both need the font that SetUp loads.
void expectBox(const Dump& d, const Box& box, const std::string& what) {
    const Rect& a = box.area;
    for (const Words& w : box.words) {
        std::memset(dblbuf, 0, kScreenBytes);
        text(w.cp437, w.x, w.y, 1);
        // On the zeroed buffer only this text has index 1. The count inside the box must equal the
        // count on the whole screen, or some pixel lies outside.
        const int inside = testing_support::countIndex(dblbuf, a.x, a.y, a.w, a.h, 1);
        // A text without pixels would pass the other checks unnoticed, since 0 inside equals 0 on
        // the whole screen.
        EXPECT_GT(inside, 0) << what << ": \"" << w.cp437 << "\" draws nothing";
        EXPECT_EQ(testing_support::countIndex(dblbuf, 0, 0, 320, 200, 1), inside)
            << what << ": \"" << w.cp437 << "\" reaches out of its box";
    }
    std::memcpy(dblbuf, d.frame.data(), kScreenBytes);
    // The order matters: panel, then bars, then texts. A text drawn before its cursor bar would be
    // painted over by the bar.
    laatikko(a.x, a.y, a.w, a.h, a.colour);
    for (const Rect& f : box.fills) laatikko(f.x, f.y, f.w, f.h, f.colour);
    for (const Words& w : box.words) text(w.cp437, w.x, w.y, w.colour);
    int wrong = 0;
    for (int row = a.y; row < a.y + a.h; ++row) {
        // Differences are summed and reported once. A check for each pixel could fail 32400 times
        // for a box of 180 x 180.
        for (int column = a.x; column < a.x + a.w; ++column) wrong += d.at(column, row) != dblbuf[row * 320 + column];
    }
    EXPECT_EQ(wrong, 0) << what << ": pixels that differ from the expected box";
}

// The main menu at rest with the cursor on its first item.
Box mainMenu(const std::vector<std::string>& items, int firstColour) {
    Box box{{4, 83, 100, 113, kPanel}, {{8, 87, 88, 15, kCursor}}, {}};
    // Item i stands at row 88 + 15 * i. There are seven rows, so items must not hold more than
    // seven entries.
    const int rows[] = {88, 103, 118, 133, 148, 163, 178};
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Only the first item has a colour of its own. The tests here pass the passive colour,
        // because no game has been started that could be continued.
        box.words.push_back({items[i], 10, rows[i], i == 0 ? firstColour : kText});
    }
    return box;
}

// The index decides the row, so the order is the menu's order from top to bottom. The key counts
// in everyScreen() depend on it too.
const std::vector<std::string> kEnglishMenu = {"Continue", "New game", "Difficulty", "High scores",
                                               "Settings", "Shells",   "Quit"};
// \x84 is the letter ä in code page 437. The escape ends by itself at the t, which is not a
// hexadecimal digit; a letter from a to f there would be swallowed.
const std::vector<std::string> kFinnishMenu = {"Jatka",     "Uusi peli", "Vaikeusaste", "Enn\x84tykset",
                                               "Asetukset", "Kuoret",    "Lopeta"};

// The value is fixed at 0, so this fits only screens shown before any points are scored.
Box scoreBox(const std::string& label) {
    return {{4, 4, 70, 35, kPanel}, {}, {{label, 10, 6, kText}, {"0", 10, 22, kText}}};
}

// A credit line: its place below the scroll position and its 40 characters'
// start, the spaces that centre it included.
struct CreditLine {
    int offset;
    std::string cp437;
};

// A line is drawn at the scroll position plus its offset: at position 100 the first stands at row
// 40 and the last at row 430, below the screen. Spaces at the start are part of the expected
// picture.
const std::vector<CreditLine> kEnglishCredits = {
    {-60, "         Dodiruda 1.11"},   {0, "       Programming:"},     {15, "      Dodiruda team"},
    {45, "         Graphics:"},        {60, "      Dodiruda team"},    {105, "          Sound:"},
    {120, "      Dodiruda team"},      {150, "          Design:"},     {165, "     Who needs it..."},
    {195, "     Official test team:"}, {210, "      Dodiruda team"},   {225, "      automated tests"},
    {240, "      recorded games"},     {270, "       Other testers:"}, {285, "      all the players"},
    {300, "    everyone who tried"},   {315, "         and you!"},     {330, "          etc..."},
};

std::vector<std::uint8_t> creditsAt(int s) {
    // Index 1 is the background and 2 the text. The result is a copy, because the next call
    // overwrites dblbuf.
    std::memset(dblbuf, 1, kScreenBytes);
    // The positions that creditsScroll tries put lines anywhere from row -400 to row 590, so this
    // relies on text() coping with rows off the screen.
    for (const CreditLine& line : kEnglishCredits) text(line.cp437, 60, s + line.offset, 2);
    return std::vector<std::uint8_t>(dblbuf, dblbuf + kScreenBytes);
}

// The scroll position whose credits the frame shows, if any.
std::optional<int> creditsScroll(const Dump& d) {
    // Tries 601 positions, drawing a full frame for each. At 260 the first line would start at row
    // 200, just below the screen; at -340 the last one starts at row -10. Credits that grow longer
    // need a wider range.
    for (int s = -340; s <= 260; ++s) {
        // The whole frame must match, so one wrong letter in any visible line means that no
        // position is found.
        if (creditsAt(s) == d.frame) return s;
    }
    return std::nullopt;
}

// end_page::expected() turns these pieces into rows, which the first test compares one by one with
// the captured page. Their order is therefore the page's order, empty pieces included.
const std::vector<end_page::Piece> kEnglishPage = {
    {end_page::kUnchanged, 0, "", 0, true},
    {end_page::kUnchanged, 0, "", 0, true},
    {2, 28, "Made by:", 1, false},
    {9, 0, "Dodiruda team", 12, true},
    {9, 36, "dodiruda@example.org", 13, true},
    {9, 0, "", 0, true},
    {2, 27, "Join the", 0, false},
    {1228, 1, "Net High Scores!", 19, true},
    {2, 24, "Send", 1, false},
    {6, 0, "data01.dat", 1, false},
    {2, 0, "and", 1, false},
    {6, 0, "kiru.dat", 1, false},
    {2, 0, "to", 16, true},
    {2, 13, "dodiruda@example.org. If your scores are good enough,", 12, true},
    {2, 23, "you will join the true worm gurus", 15, true},
    {2, 31, "on the net lists!", 23, true},
    {2, 14, "", 0, true},
    {2, 22, "Are the phone shells getting boring?", 11, true},
    {2, 21, "No worries! Just surf to the Dodiruda", 10, true},
    {2, 22, "web pages and download more shells.", 11, true},
    {2, 18, "You can also draw more shells and send them", 8, true},
    {2, 17, "by e-mail. The best ones find their way to the", 3, true},
    {2, 25, "net for everyone to download!", 0, true},
    {2, 0, "", 0, true},
    {2, 23, "The official Dodiruda home pages:", 0, true},
    {9, 28, "https://dodiruda.example.org/", 3, true},
};

// The pixels of one of the game's pictures.
std::vector<std::uint8_t> pictureOf(const char* name) {
    std::vector<std::uint8_t> pixels(kScreenBytes);
    // The name is looked up in the current folder, so call this where the pictures lie. Loading
    // into a separate buffer leaves dblbuf alone.
    loadpcx(name, pixels.data());
    return pixels;
}

// Every file of a folder, name to bytes; the captures only when asked.
std::map<std::string, std::string> filesIn(const fs::path& folder, bool captures) {
    // The map sorts by name, which lets two folders be compared with == although a directory is
    // listed in no fixed order.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The end page is captured as page.txt, so .txt counts as a capture just like .dump.
        const bool capture = entry.path().extension() == ".dump" || entry.path().extension() == ".txt";
        if ((capture && !captures) || name == "test.replay") continue;
        files[name] = readFile(entry.path().string());
    }
    return files;
}

// A table that any finished game beats: entry k scores -1 - k at level 1.
void writeBeatableTable() {
    ScreenDriver driver;
    // Making the table without a score file brings up a notice that waits for a key. The driver
    // must be installed before that, or nobody would answer it.
    driver.answerEveryKeyWith(key("Enter"));
    driver.install();
    highScore table;
    for (int k = 0; k < 10; ++k) {
        // Score stays level times food, as in the default table's 90 = 9 x 10: entry 3 has -4 = 1
        // x -4. The scores also fall from -1 to -10, so the table is in order and 0 goes above all
        // of it.
        table.tulokset[k] = -1 - k;
        table.vaikeudet[k] = 1;
        table.ruoat[k] = -1 - k;
    }
    // Saves into the current folder, which is why runIn calls this only after changing to the new
    // one.
    tallenna(table);
}

// Sets up the game's own pictures in the test's folder and the font in the test's own process, and
// builds the scripts that the tests share. The expected screens are drawn here with the game's
// drawing functions and compared with what the replay captured.
class EnglishReplay : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_support::writeGameAssets();
        // A fatal failure inside writeGameAssets() returns only from that function, so it has to
        // be asked for here. Loading the font needs the pictures to be there.
        if (HasFatalFailure()) return;
        lataafontti();
    }

    // Runs the script in a new folder with copies of the game's pictures,
    // after what else the folder needs.
    static testing_support::ReplayResult runIn(const fs::path& folder, const std::string& script,
                                               const std::string& arguments, void (*prepare)() = nullptr) {
        // The current folder belongs to the whole process, so it is kept here and restored before
        // returning. Callers then find the captures under folder/.
        const fs::path home = fs::current_path();
        fs::create_directory(folder);
        // Takes regular files only, so the folders of earlier runs, such as plain, are not copied
        // into the next. The folder name must be new: copy_file throws if the target already
        // exists.
        for (const auto& entry : fs::directory_iterator(home)) {
            if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
        }
        fs::current_path(folder);
        // Runs after the copying and inside the new folder, so it can delete or overwrite files
        // there without touching the originals that later runs copy.
        if (prepare) prepare();
        const testing_support::ReplayResult result = runReplay(script, arguments);
        fs::current_path(home);
        return result;
    }

    // Past the title and the notice of the missing score file, to the menu.
    static std::string start() { return replayKeys({"Enter"}) + "dump notice.dump\n" + replayKeys({"Enter"}); }

    // The title, then from the menu through difficulty, settings, the list, the shells and
    // the palette editor, each caught at rest, then out through the credits.
    static std::string everyScreen() {
        // Each walk through the menu counts from the first item, where the cursor stands again
        // after a screen is closed: two Downs reach Difficulty, four Settings, three High scores.
        // Up from the first item wraps to the last, so two Ups reach Shells and one reaches Quit.
        // The credits scroll without waiting for a key, so they are caught after fixed waits and
        // not at rest.
        return "idle\ndump title.dump\n" + start() + "dump menu.dump\n" + replayKeys({"Down", "Down", "Enter"}) +
               "dump level.dump\n" + replayKeys({"Esc", "Down", "Down", "Down", "Down", "Enter"}) +
               "dump settings.dump\n" + replayKeys({"Enter"}) + "dump sound_off.dump\n" +
               replayKeys({"Esc", "Down", "Down", "Down", "Enter"}) + "dump list.dump\n" +
               replayKeys({"Esc", "Up", "Up", "Enter"}) + "dump shells.dump\n" + replayKeys({"F12"}) +
               "dump editor.dump\n" + replayKeys({"Esc", "Esc", "Up"}) +
               "key Enter\nwait 700\ndump credits0.dump\nwait 800\n" +
               "dump credits1.dump\nwait 600\ndump credits2.dump\nkey Enter\nidle\ntext page.txt\nkey Enter\nidle\n";
    }
};

TEST_F(EnglishReplay, EveryScreenShowsItsEnglishTextsInItsBoxes) {
    const auto run = runReplay(everyScreen(), "--lang en");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("ended: status 0"), std::string::npos) << run.output;

    // The title is compared as a whole picture, because its texts are part of the image and not
    // drawn in a box.
    EXPECT_EQ(differences(readDump("title.dump").frame, pictureOf(kEnglishTitlePicture)), 0) << "the English title";

    expectBox(readDump("notice.dump"),
              {{76, 16, 171, 73, kPanel},
               {},
               {{"The file data01.dat", 80, 20, kWorm},
                {"was not found. It", 80, 35, kWorm},
                {"will be created anew.", 80, 50, kWorm},
                {"High scores are reset!", 80, 65, kWorm}}},
              "missing-file notice");

    const Dump menu = readDump("menu.dump");
    expectBox(menu, mainMenu(kEnglishMenu, kPassive), "main menu");
    expectBox(menu, scoreBox("Score:"), "score box");

    // The slider is a 61 x 4 bar in the text colour, hollowed out by a 59 x 2 one in the panel's,
    // with the mark drawn last. The mark stands near the right end for level 9.
    expectBox(readDump("level.dump"),
              {{105, 78, 101, 36, kPanel},
               {{112, 103, 61, 4, kText}, {113, 104, 59, 2, kPanel}, {170, 104, 1, 2, kText}},
               {{"Difficulty", 114, 83, kText}, {"9", 183, 97, kText}}},
              "difficulty");

    // Only the word for the sound changes. Using the same box twice also shows that switching the
    // sound leaves the sliding and the cursor as they were.
    const auto settings = [](const char* sound) {
        return Box{{10, 100, 200, 60, kPanel},
                   {{12, 107, 194, 19, kCursor}},
                   {{"Sound", 15, 110, kText},
                    {"Sliding menus", 15, 125, kText},
                    {"Back", 15, 140, kText},
                    {sound, 150, 110, kText},
                    {"On", 150, 125, kText}}};
    };
    expectBox(readDump("settings.dump"), settings("On"), "settings");
    expectBox(readDump("sound_off.dump"), settings("Off"), "settings with the sound switched off");

    // These are the ten default entries, as no score file exists yet: Vorkki0 with 90 at row 30,
    // down to Vorkki9 with 9 at row 165. The space after each name fills it to eight characters.
    Box list{{90, 10, 180, 180, kPanel}, {}, {{"High scores:", 100, 15, kText}, {"F1", 240, 30, kText}}};
    for (int k = 0; k < 10; ++k) {
        list.words.push_back({"Vorkki" + std::to_string(k) + " ", 100, 30 + 15 * k, kText});
        list.words.push_back({std::to_string(90 - 9 * k), 200, 30 + 15 * k, kText});
    }
    expectBox(readDump("list.dump"), list, "high-score list");

    const Dump shells = readDump("shells.dump");
    expectBox(
        shells,
        {{5, 100, 150, 95, kPanel},
         {},
         {{"Choose a shell", 10, 105, kText}, {"with the arrow", 10, 120, kText}, {"and page keys.", 10, 135, kText}}},
        "shell help");
    expectBox(shells, {{160, 172, 155, 23, kPanel}, {}, {{"F12 Edit palette", 165, 175, kText}}}, "shell list's foot");
    expectBox(shells, scoreBox("Score:"), "score box of the shell screen");

    const Dump editor = readDump("editor.dump");
    // Each colour sample starts 4 rows below its label's position and follows the order of the
    // labels, so a sample beside the wrong name fails.
    expectBox(editor,
              {{110, 10, 200, 180, kPanel},
               {{112, 27, 194, 21, kCursor},
                {270, 34, 25, 7, kWorm},
                {270, 49, 25, 7, kPanel},
                {270, 64, 25, 7, kText},
                {270, 79, 25, 7, kPassive},
                {270, 94, 25, 7, kCursor}},
               {{"Worm", 115, 30, kText},
                {"Menu", 115, 45, kText},
                {"Text", 115, 60, kText},
                {"Inactive text", 115, 75, kText},
                {"Cursor", 115, 90, kText},
                {"Back", 115, 120, kText}}},
              "palette editor");
    // The sample has the main menu's layout with the cursor on the second item. Its bar is set
    // separately, since it lies 16 rows below the one in mainMenu, while the items are 15 apart.
    Box mockMenu = mainMenu(kEnglishMenu, kPassive);
    mockMenu.fills = {{8, 103, 88, 15, kCursor}};
    expectBox(editor, mockMenu, "the editor's sample menu");
    expectBox(editor, scoreBox("Score:"), "the editor's score box");

    // Each line wholly on screen in one of the frames.
    std::vector<int> scrolls;
    // From the top of the first line to the bottom of the last the credits take 407 rows, more
    // than two screens of 200, so at least three frames are needed.
    for (const char* name : {"credits0.dump", "credits1.dump", "credits2.dump"}) {
        const std::optional<int> s = creditsScroll(readDump(name));
        // Stops the test before the empty optional is read on the next line.
        ASSERT_TRUE(s.has_value()) << name << " shows no frame of the English credits";
        scrolls.push_back(*s);
    }
    for (const CreditLine& line : kEnglishCredits) {
        // A line counts as seen when all its 17 rows are on screen. The last one, at offset 330,
        // needs a scroll position from -330 to -147, the first one from 60 to 243.
        EXPECT_TRUE(std::any_of(scrolls.begin(), scrolls.end(),
                                [&](int s) { return s + line.offset >= 0 && s + line.offset + 17 <= 200; }))
            << "line \"" << line.cp437 << "\" was seen whole in no frame";
    }

    const std::vector<std::string> page = end_page::splitLines(readFile("page.txt"));
    const end_page::Page expected = end_page::expected(kEnglishPage);
    // The row counts must agree before the loop, which indexes the expected rows by the captured
    // page's length.
    ASSERT_EQ(page.size(), expected.lines.size());
    for (std::size_t row = 0; row < page.size(); ++row) EXPECT_EQ(page[row], expected.lines[row]) << "row " << row;
}

TEST_F(EnglishReplay, NameBoxAndAlteredFileNoticeInEnglish) {
    // The score file now exists, so the script needs one Enter for the title and none for a
    // missing-file notice.
    writeBeatableTable();
    // The start worm runs into the wall; its 0 points beat the whole table.
    const auto named = runReplay("idle\nkey Enter\nidle\n" + replayKeys({"Down", "Enter"}) + "dump name.dump\n" +
                                     replayKeys({"M", "a", "t", "i"}) + "dump typed.dump\n",
                                 "--lang en");
    ASSERT_EQ(named.exitStatus, 0) << named.output;
    const Box prompt{{100, 50, 100, 50, kPanel}, {}, {{"Your name:", 105, 55, kText}}};
    expectBox(readDump("name.dump"), prompt, "empty name box");
    Box typed = prompt;
    typed.words.push_back({"Mati", 105, 70, kText});
    expectBox(readDump("typed.dump"), typed, "name box with a name");

    std::string table = readFile("data01.dat");
    // Replaces the first line up to its line break, so the file keeps its number of lines and only
    // the value is wrong.
    table.replace(0, table.find("\r\n"), "12345");  // a value of the table changed by hand
    writeFile("data01.dat", table);
    const auto altered = runReplay("idle\nkey Enter\nidle\ndump notice.dump\n", "--lang en");
    ASSERT_EQ(altered.exitStatus, 0) << altered.output;
    expectBox(readDump("notice.dump"),
              {{76, 16, 171, 73, kPanel},
               {},
               {{"The file data01.dat", 80, 20, kWorm},
                {"has been altered. It", 80, 35, kWorm},
                {"will be created anew.", 80, 50, kWorm},
                {"High scores are reset!", 80, 65, kWorm}}},
              "altered-file notice");
}

TEST_F(EnglishReplay, FinnishWithoutTheOptionAndWithFi) {
    // Both runs use one script, each in its own folder, so the option is the only difference
    // between them.
    const std::string script = everyScreen();
    const testing_support::ReplayResult unasked = runIn("plain", script, "");
    ASSERT_EQ(unasked.exitStatus, 0) << unasked.output;
    EXPECT_EQ(differences(readDump("plain/title.dump").frame, pictureOf("alkukuva.pcx")), 0) << "the Finnish title";
    const Dump menu = readDump("plain/menu.dump");
    expectBox(menu, mainMenu(kFinnishMenu, kPassive), "the Finnish main menu");
    expectBox(menu, scoreBox("pisteet:"), "the Finnish score box");

    const testing_support::ReplayResult asked = runIn("fi", script, "--lang fi");
    ASSERT_EQ(asked.exitStatus, 0) << asked.output;
    EXPECT_EQ(asked.output, unasked.output);
    const auto plain = filesIn("plain", true);
    // Includes the captures, so each screen of the script is compared byte by byte, along with the
    // files the game wrote.
    EXPECT_EQ(filesIn("fi", true), plain) << "every capture and file the same with --lang fi";
    // Two folders without captures would also be equal; this makes sure that the script got as far
    // as the last credits frame.
    EXPECT_EQ(plain.count("credits2.dump"), 1u);
}

TEST_F(EnglishReplay, FilesWrittenAreTheSameInBothLanguages) {
    // A game that enters the table and saves the best worm, a switched
    // setting, a shell chosen and its colours edited, and the orderly quit.
    const std::string script =
        "idle\nkey Enter\nidle\n" + replayKeys({"Down", "Enter"}) + replayKeys({"M", "a", "t", "i"}) +
        replayKeys({"Enter", "Esc",   "Down", "Down", "Down",  "Down", "Enter", "Enter", "Esc", "Up",
                    "Up",    "Enter", "Down", "F12",  "Right", "Down", "Left",  "Esc",   "Esc", "Up"}) +
        "key Enter\nwait 700\nkey Enter\nidle\nkey Enter\nidle\n";
    std::map<std::string, std::string> written[2];
    const char* languages[] = {"fi", "en"};
    for (int i = 0; i < 2; ++i) {
        // Each language starts from its own fresh copy with the same beatable table, so nothing
        // the first run saved can reach the second.
        const auto run = runIn(languages[i], script, std::string("--lang ") + languages[i], writeBeatableTable);
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_NE(run.output.find("ended: status 0"), std::string::npos) << run.output;
        written[i] = filesIn(languages[i], false);
    }
    for (const char* name : {"data01.dat", "kiru.dat", "kuoret.dat", "lelu.pal"}) {
        // Checking the first folder is enough: the comparison below fails if the other one lacks a
        // file.
        EXPECT_EQ(written[0].count(name), 1u) << name << " was not written";
    }
    EXPECT_EQ(written[0], written[1]);
}

// Both helpers use relative names and are meant to be passed to runIn. Called in the test's own
// folder they would spoil the files that the next cases copy.
void removeFont() { fs::remove("FONT3.PCX"); }
void shortenScheme() { writeFile("harmaa.pal", "1\r\n10\r\n20\r\n"); }

TEST_F(EnglishReplay, ConsoleMessagesInTheChosenLanguage) {
    const struct {
        const char* setup;
        const char* language;
        const char* message;
        // Without the font the game cannot go on and ends with 1. A colour scheme that is too
        // short is only reported, and the run still ends with 0.
        int status;
    } cases[] = {
        {"font", "en", "Error opening a PCX file: File not found!\n", 1},
        {"font", "fi", "Virhe PCX-tiedoston avauksessa: Tiedostoa ei löydy!\n", 1},
        {"short scheme", "en", "Too few lines\n", 0},
        {"short scheme", "fi", "Liian vähän rivejä\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " in " + c.language);
        const bool noFont = std::string(c.setup) == "font";
        // Setup and language together name the folder, which gives each of the four cases a new
        // one, as runIn requires.
        const auto run = runIn(std::string(c.setup) + " " + c.language, "idle\nkey Enter\nidle\n",
                               std::string("--lang ") + c.language, noFont ? removeFont : shortenScheme);
        EXPECT_EQ(run.exitStatus, c.status) << run.output;
        // Compares the first line with its line break. If there is none, find gives npos, adding 1
        // wraps to 0, and the empty string fails the comparison.
        EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1), c.message) << run.output;
    }
}

TEST_F(EnglishReplay, UnknownLanguageIsRefusedByName) {
    const struct {
        const char* arguments;
        const char* named;
    } cases[] = {
        {"--lang xx", "'xx'"},
        {"--lang EN", "'EN'"},
        {"--lang ''", "''"},
        {"--lang=xx", "'xx'"},
    };
    for (const auto& c : cases) {
        const auto run = runReplay("idle\n", c.arguments);
        // Status 2 sets a refused option apart from the 1 of a game that started and failed.
        EXPECT_EQ(run.exitStatus, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << c.arguments << "\n" << run.output;
        // A run that was played to its end prints this word with its status, so its absence shows
        // that the script was not played.
        EXPECT_EQ(run.output.find("ended"), std::string::npos) << "the game must not start\n" << run.output;
    }
}

}  // namespace
