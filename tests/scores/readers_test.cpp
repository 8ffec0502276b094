// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The readers of the game's files over hostile bytes: each says what the
// bytes hold and gives its verdict, and never draws, waits or ends the run.
#include <functional>
#include <optional>
#include <string>

#include "platform/headless/backend.h"
#include "scores/paraskiru.h"
#include "scores/replay.h"
#include "scores/scorefile.h"
#include "support/game_test.h"

namespace {

// DODIRUDA_TESTS_DIR has to be a string literal: it is joined to the literal after it at compile
// time.
std::string corpus(const std::string& path) {
    return testing_support::readFile(DODIRUDA_TESTS_DIR "/fuzz/corpus/" + path);
}

// Steps past one line end per round: two lines of "a\nb\nc" move the cut to 2, then to 4, which
// keeps "a\nb\n". The bytes must hold at least that many line ends, since past the last one npos +
// 1 wraps to 0 and the count begins again from the start.
std::string firstLines(const std::string& bytes, int lines) {
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) at = bytes.find('\n', at) + 1;
    return bytes.substr(0, at);
}

std::string lineEnds(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += "1\r\n";
    return bytes;
}

// What the three readers' results are brought down to, so that one test body can check them all.
struct Read {
    Verdict verdict;
    std::size_t missing;
};

Read ofScores(std::optional<std::string> bytes) {
    const ScoreFileContents read = readScoreFile(std::move(bytes));
    return {read.verdict, read.missingLines.size()};
}
Read ofWorm(std::optional<std::string> bytes) {
    const BestWormContents read = readBestWorm(std::move(bytes));
    return {read.verdict, read.missingLines.size()};
}
// Dereferences the bytes unchecked, so a replay case must supply some; the table has no
// missing-file case for this reader.
Read ofReplays(std::optional<std::string> bytes) { return {replay::read(*bytes).verdict, 0}; }

// The line end that closes a file's last line starts one more, empty line,
// which the game's reading counts as there: a file of N lines misses lines
// from N + 2 on.
struct Case {
    const char* name;
    std::function<Read(std::optional<std::string>)> reader;
    // A function, so that a corpus file is read when its case runs and not while the table is
    // built.
    std::function<std::optional<std::string>()> bytes;
    Verdict verdict;
    std::size_t missing;
};

const Case kCases[] = {
    {"ScoresAsWritten", ofScores, [] { return corpus("scores/default_table.dat"); }, Verdict::Ok, 0},
    {"ScoresMissing", ofScores, [] { return std::nullopt; }, Verdict::Missing, 0},
    {"ScoresWithoutSettings", ofScores, [] { return firstLines(corpus("scores/default_table.dat"), 119); },
     Verdict::Short, 1},
    {"ScoresCutShort", ofScores, [] { return firstLines(corpus("scores/default_table.dat"), 10); }, Verdict::Altered,
     102},
    {"ScoresEdited", ofScores,
     [] {
         std::string bytes = corpus("scores/default_table.dat");
         // Changes the first line without adding one, so the verdict is Altered while no line is
         // missing.
         bytes.insert(0, "9");
         return bytes;
     },
     Verdict::Altered, 0},
    {"ScoresOfTooManyLines", ofScores, [] { return lineEnds(64000); }, Verdict::TooLong, 0},
    {"ScoresEmpty", ofScores, [] { return std::string(); }, Verdict::Altered, 111},
    {"WormAsWritten", ofWorm, [] { return corpus("bestworm/long_worm.dat"); }, Verdict::Ok, 0},
    {"WormMissing", ofWorm, [] { return std::nullopt; }, Verdict::Missing, 0},
    {"WormCutShort", ofWorm, [] { return firstLines(corpus("bestworm/long_worm.dat"), 100); }, Verdict::Short, 339},
    {"WormOfTooManyLines", ofWorm, [] { return lineEnds(64000); }, Verdict::TooLong, 0},
    {"ReplaysAsWritten", ofReplays, [] { return corpus("replays/whole_game.rpl"); }, Verdict::Ok, 0},
    {"ReplaysOfAnotherKind", ofReplays, [] { return corpus("scores/default_table.dat"); }, Verdict::Altered, 0},
    {"ReplaysTooLarge", ofReplays, [] { return std::string(replay::kMaxFileBytes + 1, '\n'); }, Verdict::TooLong, 0},
};

class Readers : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { headless::reset(); }
};

TEST_P(Readers, GiveTheirVerdictAndDoNothingElse) {
    const int framesBefore = headless::framesPresented();
    ::testing::internal::CaptureStdout();
    // The bytes are made while stdout is captured, so output from loading them would fail the case
    // too.
    const Read read = GetParam().reader(GetParam().bytes());
    // Also ends the capture; googletest allows only one at a time.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "a reader only reads";
    EXPECT_EQ(headless::framesPresented(), framesBefore);
    EXPECT_EQ(read.verdict, GetParam().verdict);
    EXPECT_EQ(read.missing, GetParam().missing);
}

// These become parts of test names, so each must be unique and hold only letters, digits or
// underscores.
std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }
// Found by googletest through the namespace of Case; without it a failure would print the struct's
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(OfHostileFiles, Readers, ::testing::ValuesIn(kCases), caseName);

}  // namespace
