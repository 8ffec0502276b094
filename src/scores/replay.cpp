// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "scores/replay.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "files/files.h"
#include "platform/keycodes.h"
#include "scores/sha256.h"

namespace replay {
namespace {

// The keys a game reads most, one letter each; any other code is #CODE.
struct Letter {
    char letter;
    int code;
};
// keyToken and ReplayReader::keys share this table, so writing and reading agree. Giving another
// key a letter changes what encode writes, and read would then refuse files that hold that key as
// #CODE.
constexpr Letter kLetters[] = {{'U', platform::key::kUp},
                               {'D', platform::key::kDown},
                               {'L', platform::key::kLeft},
                               {'R', platform::key::kRight},
                               {'E', platform::key::kEsc}};

// A key of code 120 read 5 steps after the one before gives "5#120"; with the code of kLeft it
// gives "5L".
std::string keyToken(std::int32_t delta, std::int32_t code) {
    std::string token = std::to_string(delta);
    for (const Letter& l : kLetters) {
        if (l.code == code) return token + l.letter;
    }
    return token + '#' + std::to_string(code);
}

// Writes tokens after a tag, as many a line as fit.
class Lines {
public:
    // Keeps a reference, so out must outlive this object. A line under way is in out only after
    // flush, and no destructor writes it.
    explicit Lines(std::string& out) : out_(out) {}
    void token(char tag, const std::string& token) {
        // The 1 is the space before the token. A line of 76 bytes still takes a token of 3 (76 + 1
        // + 3 = 80), while one of 4 starts a new line that repeats the tag.
        if (tag_ != tag || line_.size() + 1 + token.size() > kMaxLineBytes) flush();
        if (line_.empty()) {
            tag_ = tag;
            line_ = tag;
        }
        line_ += ' ';
        line_ += token;
    }
    void flush() {
        if (!line_.empty()) out_ += line_ + "\r\n";
        line_.clear();
        tag_ = 0;
    }

private:
    std::string& out_;
    std::string line_;
    char tag_ = 0;
};

// The lines of a replay's game: seconds, keys and resumes.
std::string gameLines(const Replay& replay) {
    std::string out;
    Lines lines(out);
    std::int64_t previous = 0;
    for (std::size_t i = 0; i < replay.seconds.size(); ++i) {
        const std::int64_t second = replay.seconds[i];
        // The first second is written whole and the others as differences: 1000, 1003, 1003 become
        // "s 1000 3 0". A clock set back gives a negative difference.
        lines.token('s', std::to_string(i == 0 ? second : second - previous));
        previous = second;
    }
    lines.flush();
    std::int32_t step = 0;
    for (const Key& key : replay.keys) {
        lines.token('k', keyToken(key.step - step, key.code));
        step = key.step;
    }
    // The resumes go straight to out, past the line kept in lines, so the last k line has to be
    // written first or it would be lost.
    lines.flush();
    for (const Key& resume : replay.resumes) {
        // A resume has a line of its own and its step is written whole, not as a difference.
        out += "j " + std::to_string(resume.step) + ' ' + std::to_string(resume.code) + "\r\n";
    }
    return out;
}

// A whole decimal number in [low, high], nothing else.
bool number(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value) {
    // 20 characters hold the longest 64-bit value, the lowest one with its minus sign.
    if (text.empty() || text.size() > 20) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') return false;
    const auto [end, error] = std::from_chars(first, last, value);
    // The value is stored before its range is checked, so a caller can find an out-of-range number
    // in it after false. Leading zeros pass here; read refuses them when it compares the replay
    // with its encoding.
    return error == std::errc() && end == last && value >= low && value <= high;
}

// Only spaces part words and a run of them counts as one, so a line of spaces gives no words. The
// words are views into the line and last no longer than its bytes.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

// Reads one replay's lines after its first; the error names what is wrong.
class ReplayReader {
public:
    // The replay must already have its step count from firstLine: seconds, keys and resumes are
    // all checked against it.
    explicit ReplayReader(Replay& replay) : replay_(replay) {}

    // False with error set at a line that is not well formed.
    bool line(const std::vector<std::string_view>& w, std::string& error) {
        const std::string_view tag = w.empty() ? std::string_view() : w[0];
        if (tag == "name") return name(w, error);
        // A blank line has an empty tag, so it ends here before the name line and as an unknown
        // kind after it. The order of s, k and j lines is not checked here; the comparison with
        // encode in read settles it.
        if (!named_) return fail(error, "a replay without its name line");
        if (tag == "s") return seconds(w, error);
        if (tag == "k") return keys(w, error);
        if (tag == "j") return resume(w, error);
        return fail(error, "a line of no known kind");
    }
    bool named() const { return named_; }

private:
    // Always returns false, so a caller can set the error and return in one expression.
    static bool fail(std::string& error, const char* why) {
        error = why;
        return false;
    }

    bool name(const std::vector<std::string_view>& w, std::string& error) {
        if (named_ || w.size() != 9) return fail(error, "a malformed name line");
        for (int i = 0; i < 8; ++i) {
            std::int64_t value = 0;
            // Both spellings of a byte are taken: 200 and -56 store the same character. As
            // headLines writes the signed one, a replay that says 200 fails the later comparison
            // in read.
            if (!number(w[i + 1], -128, 255, value)) return fail(error, "a malformed name line");
            replay_.name[i] = static_cast<char>(static_cast<unsigned>(value) & 0xFF);
        }
        named_ = true;
        return true;
    }

    bool seconds(const std::vector<std::string_view>& w, std::string& error) {
        for (std::size_t i = 1; i < w.size(); ++i) {
            std::int64_t value = 0;
            if (!number(w[i], -kMaxSecond, kMaxSecond, value)) return fail(error, "a malformed second");
            // Both terms are within kMaxSecond of 0, so the 64-bit sum cannot overflow before the
            // next line checks it.
            const std::int64_t second = replay_.seconds.empty() ? value : replay_.seconds.back() + value;
            if (second < -kMaxSecond || second > kMaxSecond) return fail(error, "a second out of range");
            if (replay_.seconds.size() >= static_cast<std::size_t>(replay_.steps)) {
                return fail(error, "more seconds than steps");
            }
            replay_.seconds.push_back(second);
        }
        // A tag with nothing after it is refused, since Lines starts a line only when it has a
        // token to put there.
        return w.size() > 1 || fail(error, "an empty line of seconds");
    }

    bool keys(const std::vector<std::string_view>& w, std::string& error) {
        for (std::size_t i = 1; i < w.size(); ++i) {
            const std::string_view token = w[i];
            std::size_t digits = 0;
            while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') ++digits;
            std::int64_t delta = 0;
            // With no leading digit the text is empty and number refuses it, which also rules out
            // negative steps. A delta of 0 is allowed: one step may read several keys.
            if (!number(token.substr(0, digits), 0, kMaxSteps, delta)) return fail(error, "a malformed key");
            const std::string_view rest = token.substr(digits);
            std::int64_t code = -1;
            if (rest.size() == 1) {
                for (const Letter& l : kLetters) {
                    if (l.letter == rest[0]) code = l.code;
                }
            } else if (rest.size() > 1 && rest[0] == '#') {
                // Set back to -1 because number leaves an out-of-range value behind: #300 would
                // otherwise pass the check for a negative code below.
                if (!number(rest.substr(1), 0, 255, code)) code = -1;
            }
            if (code < 0) return fail(error, "a malformed key");
            // The step carries on from one k line to the next, as in gameLines. "3U 0L 4R" gives
            // steps 3, 3 and 7; the very first delta must be at least 1.
            const std::int64_t step = lastKeyStep_ + delta;
            if (step < 1 || step > replay_.steps) return fail(error, "a key outside the steps");
            replay_.keys.push_back({static_cast<std::int32_t>(step), static_cast<std::int32_t>(code)});
            lastKeyStep_ = step;
        }
        return w.size() > 1 || fail(error, "an empty line of keys");
    }

    bool resume(const std::vector<std::string_view>& w, std::string& error) {
        std::int64_t step = 0;
        std::int64_t code = 0;
        if (w.size() != 3 || !number(w[1], 1, replay_.steps, step) || !number(w[2], 0, 255, code)) {
            return fail(error, "a malformed resume");
        }
        // Resumes at the same step are allowed; only a step back is refused.
        if (!replay_.resumes.empty() && step < replay_.resumes.back().step) {
            return fail(error, "resumes out of order");
        }
        replay_.resumes.push_back({static_cast<std::int32_t>(step), static_cast<std::int32_t>(code)});
        return true;
    }

    Replay& replay_;
    bool named_ = false;
    std::int64_t lastKeyStep_ = 0;
};

// The first line of a replay: its format version, score, level and steps.
bool firstLine(const std::vector<std::string_view>& w, Replay& replay, std::string& error) {
    std::int64_t version = 0, score = 0, level = 0, steps = 0;
    if (w.size() != 5 || !number(w[1], 0, INT32_MAX, version) || !number(w[2], INT32_MIN, INT32_MAX, score) ||
        !number(w[3], INT32_MIN, INT32_MAX, level) || !number(w[4], INT32_MIN, INT32_MAX, steps)) {
        error = "a malformed replay line";
        return false;
    }
    // Stored before the range checks, so that a refused replay still shows its values. The bounds
    // given to number make these casts lossless.
    replay.version = static_cast<std::int32_t>(version);
    replay.score = static_cast<std::int32_t>(score);
    replay.level = static_cast<std::int32_t>(level);
    replay.steps = static_cast<std::int32_t>(steps);
    if (version < kOldestFormatVersion || version > kFormatVersion) error = "a format version this game does not know";
    else if (level < 1 || level > 9) error = "a level out of range";
    else if (steps < 1 || steps > kMaxSteps) error = "a step count out of range";
    return error.empty();
}

// The last line of a replay: the food's cell at the end and the SHA-256 of
// the game, which a replay changed by hand no longer matches.
bool endLine(const std::vector<std::string_view>& w, Replay& replay, std::string& error) {
    // A false with error left empty means the line itself is malformed, and read supplies the
    // text. The hash is computed from the values read so far, so this must come after the other
    // lines of the replay.
    std::int64_t x = 0, y = 0;
    if (w.size() != 4 || !number(w[1], 0, 99, x) || !number(w[2], 0, 99, y)) return false;
    replay.foodX = static_cast<std::int32_t>(x);
    replay.foodY = static_cast<std::int32_t>(y);
    if (w[3] != endSha256(replay)) error = "a game that does not match its end line";
    return error.empty();
}

std::string lineError(int line, const std::string& why) { return "line " + std::to_string(line) + ": " + why; }

}  // namespace

// Splits the bytes into lines, then walks them in one of three states: outside a replay (current
// is null), inside one, or skipping the rest of one that has failed. A failed replay stays in the
// list with its first error.
ReadFile read(std::string_view bytes) {
    ReadFile file;
    if (bytes.size() > kMaxFileBytes) {
        file.verdict = Verdict::TooLong;
        file.error = "larger than a replay file may be";
        return file;
    }
    std::vector<std::string_view> lines;
    // Where each line starts, and where the bytes end.
    std::vector<std::size_t> lineStarts;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        lineStarts.push_back(at);
        at = end + 1;
        // Checked while splitting, so a file of very many short lines stops at the first one over
        // the bound.
        if (lines.size() > static_cast<std::size_t>(kMaxLines)) {
            file.verdict = Verdict::TooLong;
            file.error = "more lines than a replay file may have";
            return file;
        }
    }
    if (lines.empty() || lines[0] != kFileHeader) {
        file.verdict = Verdict::Altered;
        file.error = "not a replay file of this game";
        return file;
    }
    // One start more than there are lines, so that the last line also has an end at lineStarts[i +
    // 1].
    lineStarts.push_back(bytes.size());
    ReadReplay* current = nullptr;
    std::optional<ReplayReader> reader;
    bool skipping = false;
    std::size_t first = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        const std::string_view line = lines[i];
        const std::vector<std::string_view> w = words(line);
        // Looked for even while skipping, so a broken replay without its end does not swallow the
        // next one.
        const bool starts = !w.empty() && w[0] == "replay";
        if (starts) {
            if (current != nullptr && current->error.empty())
                current->error = lineError(lineNumber, "a replay without its end");
            // Growing the vector may move the replays, so current and the reader, which point into
            // it, are both renewed here.
            file.replays.emplace_back();
            current = &file.replays.back();
            reader.emplace(current->replay);
            skipping = false;
            first = i;
            std::string error;
            if (line.size() > kMaxLineBytes) error = "a line too long";
            else firstLine(w, current->replay, error);
            if (!error.empty()) {
                current->error = lineError(lineNumber, error);
                skipping = true;
            }
            continue;
        }
        // Even a blank line between replays or after the last end comes here, and the replays
        // already read are dropped with the file.
        if (current == nullptr) {
            file.verdict = Verdict::Altered;
            file.error = lineError(lineNumber, "a line outside any replay");
            file.replays.clear();
            return file;
        }
        if (!w.empty() && w[0] == "end") {
            // The bytes compared below run from the start of the replay line through the line end
            // of its end line: for lines[1] to lines[5], from lineStarts[1] up to lineStarts[6].
            if (!skipping) {
                std::string error;
                if (!reader->named()) error = "a replay without its name line";
                else if (!endLine(w, current->replay, error) && error.empty()) error = "a malformed end line";
                if (!error.empty()) {
                    current->error = lineError(lineNumber, error);
                } else if (encode(current->replay) !=
                           bytes.substr(lineStarts[first],
                                        std::min(lineStarts[i + 1], bytes.size()) - lineStarts[first])) {
                    // Text the writer would not write (leading zeros, other
                    // spaces or line ends, another wrapping) proves nothing.
                    current->error = lineError(static_cast<int>(first) + 1, "not as the game writes it");
                }
            }
            current = nullptr;
            continue;
        }
        if (skipping) continue;
        std::string error;
        if (line.size() > kMaxLineBytes) error = "a line too long";
        else reader->line(w, error);
        if (!error.empty()) {
            current->error = lineError(lineNumber, error);
            skipping = true;
        }
    }
    if (current != nullptr && current->error.empty()) {
        current->error = lineError(static_cast<int>(lines.size()), "a replay without its end");
    }
    return file;
}

namespace {

// The replay's first line and its name line.
std::string headLines(const Replay& replay) {
    std::string out = "replay " + std::to_string(replay.version) + ' ' + std::to_string(replay.score) + ' ' +
                      std::to_string(replay.level) + ' ' + std::to_string(replay.steps) + "\r\nname";
    // One number per character, as the score file keeps it.
    for (const char c : replay.name) out += ' ' + std::to_string(static_cast<signed char>(c));
    return out + "\r\n";
}

}  // namespace

// read compares a replay with this text byte for byte, so any change to it makes files already
// written unreadable. The replay's own version is written, which lets version 1 replays pass.
std::string encode(const Replay& replay) {
    return headLines(replay) + gameLines(replay) + "end " + std::to_string(replay.foodX) + ' ' +
           std::to_string(replay.foodY) + ' ' + endSha256(replay) + "\r\n";
}

std::string encodeFile(const std::vector<Replay>& replays) {
    std::string out = std::string(kFileHeader) + "\r\n";
    for (const Replay& replay : replays) out += encode(replay);
    return out;
}

// name8 must point to at least 8 bytes; all 8 are compared and no ending zero is needed.
bool belongsTo(const Replay& replay, const char* name8, std::int32_t score, std::int32_t level) {
    return std::memcmp(replay.name.data(), name8, 8) == 0 && replay.score == score && replay.level == level;
}

std::array<int, 10> matchEntries(const Entries& entries, const std::vector<Replay>& replays) {
    std::array<int, 10> match{};
    std::vector<bool> taken(replays.size(), false);
    for (int entry = 0; entry < 10; ++entry) {
        match[entry] = -1;
        for (std::size_t r = 0; r < replays.size(); ++r) {
            const Entry& e = entries[entry];
            if (taken[r] || !belongsTo(replays[r], e.name.data(), e.score, e.level)) continue;
            // Starting at r is enough: an equal replay before it would have been untaken too and
            // chosen first. For two equal entries and matching replays A, A, B, the first entry
            // gets 0 and marks both copies, and the second gets 2.
            for (std::size_t copy = r; copy < replays.size(); ++copy) {
                if (replays[copy] == replays[r]) taken[copy] = true;
            }
            match[entry] = static_cast<int>(r);
            break;
        }
    }
    return match;
}

std::string gameSha256(const Replay& replay) {
    return sha256Hex(std::to_string(replay.level) + "\r\n" + gameLines(replay));
}

std::string endSha256(const Replay& replay) {
    if (replay.version < 2) return gameSha256(replay);
    // The level is hashed twice, in the replay line and again on its own. Both belong to the hash
    // of every version 2 file.
    return sha256Hex(headLines(replay) + std::to_string(replay.level) + "\r\n" + gameLines(replay));
}

std::optional<std::string> readSmallFile(const char* name, std::size_t limit) {
    std::optional<std::string> bytes = readPlainFile(name, limit);
    // Exactly limit bytes still pass; more gives nothing rather than a cut-off text.
    if (bytes && bytes->size() > limit) return std::nullopt;
    return bytes;
}

std::vector<Replay> readFolder() {
    std::vector<Replay> replays;
    const std::optional<std::string> bytes = readSmallFile(kFileName, kMaxFileBytes);
    if (!bytes) return replays;
    // The verdict needs no look, as read returns no replays with a file it refuses. The call still
    // means the function, since the loop variable of the same name is not yet in scope there, and
    // its result lives until the loop ends.
    for (ReadReplay& read : read(*bytes).replays) {
        if (read.error.empty()) replays.push_back(std::move(read.replay));
    }
    return replays;
}

}  // namespace replay
