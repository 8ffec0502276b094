// What the high-score tests share: a machine whose screen can be told apart
// pixel by pixel, keys handed over one at a time as the game asks for them,
// and the frames the player saw.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/screen.h"
#include "platform/headless/headless.h"
#include "scores/highscore.h"
#include "support/game_test.h"

namespace scores_test {

using Frame = std::vector<std::uint8_t>;

constexpr int kWorm = 20;
constexpr int kMenu = 21;
constexpr int kText = 22;

struct Key {
    bool extended;
    int code;
};
inline Key ch(int code) { return {false, code}; }
inline Key ext(int scan) { return {true, scan}; }
inline std::vector<Key> chars(const std::string& cp437) {
    std::vector<Key> keys;
    for (char c : cp437) keys.push_back(ch(static_cast<unsigned char>(c)));
    return keys;
}

inline Frame shown() { return Frame(headless::presentedFrame(), headless::presentedFrame() + kScreenBytes); }
inline Frame backBuffer() { return Frame(dblbuf, dblbuf + kScreenBytes); }

// The back buffer drawn from the base by draw, leaving the real one as it was.
inline Frame drawn(const Frame& base, const std::function<void()>& draw) {
    Frame saved = backBuffer();
    std::memcpy(dblbuf, base.data(), kScreenBytes);
    draw();
    Frame result = backBuffer();
    std::memcpy(dblbuf, saved.data(), kScreenBytes);
    return result;
}

// Pixels where two frames differ, as a count (0 when equal).
inline int differences(const Frame& a, const Frame& b) {
    int count = 0;
    for (int i = 0; i < kScreenBytes; ++i) count += a[i] != b[i];
    return count;
}

class ScoresTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        paletti[0] = kWorm;
        paletti[1] = kMenu;
        paletti[2] = kText;
        paletti[3] = 23;
        paletti[4] = 24;
        // Every glyph cell solid, so that each character of a text shows
        // as a block.
        std::memset(font, 1, sizeof font);
        // A shell picture none of whose pixels has an interface colour.
        for (int i = 0; i < kScreenBytes; ++i) kuva[i] = static_cast<std::uint8_t>(100 + (i % 320 + i / 320) % 7);
        std::memcpy(dblbuf, kuva, kScreenBytes);
        headless::setDriver([this](headless::Wait wait) { drive(wait); });
    }

    void keys(const std::vector<Key>& more) { pending.insert(pending.end(), more.begin(), more.end()); }

    Frame shell() const { return Frame(kuva, kuva + kScreenBytes); }

    // The default table as a start without data01.dat gives it, the notice
    // closed and forgotten.
    highScore defaultTable() {
        const bool present = std::filesystem::exists("data01.dat");
        if (present) std::filesystem::rename("data01.dat", "data01.dat.aside");
        keys({ch(27)});
        highScore table;
        if (present) std::filesystem::rename("data01.dat.aside", "data01.dat");
        forget();
        return table;
    }

    void dropKeys() { pending.clear(); }

    void forget() {
        atKey.clear();
        animation.clear();
        keyTicks.clear();
    }

    // The frame on screen at each wait for a key, and every frame seen
    // presented at a tick's wait.
    std::vector<Frame> atKey;
    std::vector<Frame> animation;
    std::vector<std::int64_t> keyTicks;

private:
    void drive(headless::Wait wait) {
        if (wait == headless::Wait::Key) {
            atKey.push_back(shown());
            keyTicks.push_back(headless::tick());
            if (pending.empty()) throw headless::OutOfInput{};
            const Key key = pending.front();
            pending.pop_front();
            if (key.extended) headless::queueExtended(key.code);
            else headless::queueCharacter(key.code);
            return;
        }
        if (headless::framesPresented() != lastSeen) {
            lastSeen = headless::framesPresented();
            animation.push_back(shown());
        }
        headless::advanceTick();
    }

    std::deque<Key> pending;
    int lastSeen = 0;
};

// A table whose every value differs from the defaults, with names that hold
// characters above 127, which passes the check and fails it again when any
// one of its numbers changes by 1.
inline void fillTable(highScore& table) {
    const char* names[10] = {"Ann\x84    ", "B\x94rje   ", "ccc     ", "Dd-d.d,d", "E       ",
                             "\x81\x8e\xe1\xfe\x01\x7f\x80\xff", "Gg      ", "Hh      ", "Ii      ",
                             "Jj      "};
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
