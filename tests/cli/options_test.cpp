// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Every program reads its command line the same way.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/programs.h"
#include "cli/version.h"
#include "texts/texts.h"

namespace {

// Runs the shared command-line parser on made-up command lines and checks the exit status, the
// exact text on each stream and the parsed arguments. The helper parse puts the program's name in
// front, lends the parser two temporary files as its output streams and reads them back. The early
// tests use kTool, a small program defined here; the later ones use the option tables of the real
// programs. An exitStatus without a value means that the program may go on, while 0 and 2 both end
// it. The chosen language is global, so the test that changes it also puts it back.
constexpr std::array kOptions{cli::Option{"--force"}, cli::Option{"--epoch", true}};
// The true above makes --epoch need a value, while --force refuses one. FILE is a required
// operand, and just one is taken.
const cli::Program kTool{"tool", "Usage: tool [--force] [--epoch N] FILE\n", kOptions, "FILE"};

std::string contents(std::FILE* file) {
    // The stream was just written to: C requires repositioning before a read, and the text starts
    // at the beginning.
    std::rewind(file);
    std::string text;
    // c is an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

struct CommandLineRun {
    cli::Parsed parsed;
    std::string out, err;
};

// The vector is a copy that ends with the call, but the characters its pointers lead to do not, so
// string views in the result can still be read by the tests.
CommandLineRun parse(const cli::Program& program, std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), program.name.data());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // The array has no null pointer after its last argument, unlike the argv of main, so the
    // parser has to go by the count.
    CommandLineRun run{cli::parse(program, static_cast<int>(arguments.size()), arguments.data(), out, err), "", ""};
    run.out = contents(out);
    run.err = contents(err);
    // A tmpfile is deleted when closed, hence the reading before this.
    std::fclose(out);
    std::fclose(err);
    return run;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndEndWithStatus0) {
    for (const char* option : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(option);
        // Before a wrong argument, too: the first that ends the program wins.
        const CommandLineRun run = parse(kTool, {option, "--bogus"});
        // Holds only where a status is present and equals 0; a parser that let the program go on
        // would fail here.
        EXPECT_EQ(run.parsed.exitStatus, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out, "");
    }
    EXPECT_EQ(parse(kTool, {"--help"}).out, kTool.help);
    // 5 is the length of "tool " and 1 the newline. Only this first line is compared; more text
    // may follow it.
    EXPECT_EQ(parse(kTool, {"--version"}).out.substr(0, 5 + cli::version().size() + 1),
              "tool " + std::string(cli::version()) + "\n");
}

TEST(CommandLine, AWrongCommandLineIsNamedOnStandardErrorWithStatus2) {
    // The name in a message stops at '=', so --bogus=1 is reported as --bogus. In the last case
    // "one" fills FILE and "two" is left over.
    const struct {
        std::vector<const char*> arguments;
        const char* named;
    } cases[] = {
        {{"--bogus", "file"}, "unknown option '--bogus'"},
        {{"-x", "file"}, "unknown option '-x'"},
        {{"--bogus=1", "file"}, "unknown option '--bogus'"},
        {{"--force=yes", "file"}, "option '--force' takes no value"},
        {{"file", "--epoch"}, "option '--epoch' needs a value"},
        {{}, "missing FILE"},
        {{"--force"}, "missing FILE"},
        {{"one", "two"}, "unexpected argument 'two'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const CommandLineRun run = parse(kTool, c.arguments);
        EXPECT_EQ(run.parsed.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        // The whole stream is compared, so a second message for the same command line would fail
        // the test.
        EXPECT_EQ(run.err, "tool: " + std::string(c.named) + "\nTry 'tool --help' for more information.\n");
    }
}

TEST(CommandLine, OptionsAndOperandsInAnyOrder) {
    // --epoch takes -5 from the next word and later 7 from after '='. Were -5 not used up as a
    // value, it would be refused like -x above.
    const CommandLineRun run = parse(kTool, {"--epoch", "-5", "file", "--force", "--epoch=7"});
    // Asks whether there is a status at all, so a status of 0 fails here too.
    ASSERT_FALSE(run.parsed.exitStatus);
    EXPECT_TRUE(run.parsed.arguments.has("--force"));
    // A value may start with a dash; the last one given counts.
    EXPECT_EQ(run.parsed.arguments.value("--epoch"), "7");
    EXPECT_EQ(run.parsed.arguments.operands, std::vector<std::string_view>{"file"});
    EXPECT_FALSE(parse(kTool, {"file"}).parsed.arguments.has("--force"));
}

TEST(CommandLine, ADoubleDashEndsTheOptionsAndALoneDashIsAnOperand) {
    for (const auto& arguments : {std::vector<const char*>{"--", "--help"}, std::vector<const char*>{"-"}}) {
        const CommandLineRun run = parse(kTool, arguments);
        ASSERT_FALSE(run.parsed.exitStatus) << run.err;
        // The last word is the only operand expected: "--" itself is dropped, and the --help after
        // it is kept as a plain word, printing nothing.
        EXPECT_EQ(run.parsed.arguments.operands, std::vector<std::string_view>{arguments.back()});
        EXPECT_EQ(run.out, "");
    }
}

// The one operand the game takes is the net server's address, which only a
// net option uses (the client refuses it otherwise).
TEST(CommandLine, TheGameTakesOneOperandAtMostAndItsHelpSaysWhereItsFilesAre) {
    EXPECT_EQ(parse(cli::game(), {"data", "more"}).parsed.exitStatus, 2);
    EXPECT_FALSE(parse(cli::game(), {}).parsed.exitStatus);
    const std::string help(cli::game().help);
    // The help is searched, not compared, so its wording may change as long as these names stay in
    // it.
    for (const char* named : {"current directory", "FONT3.PCX", "data01.dat", "dodiruda-play", "dodiruda-assets"}) {
        EXPECT_NE(help.find(named), std::string::npos) << named;
    }
}

TEST(CommandLine, TheNetServerTakesACommandOfUpToThreeWords) {
    // --db and its value are lifted out from between the words, leaving three operands in their
    // order; a fourth word is refused below.
    const CommandLineRun hide = parse(cli::net(), {"hide", "--db", "sqlite:x.db", "result", "12"});
    ASSERT_FALSE(hide.parsed.exitStatus) << hide.err;
    EXPECT_EQ(hide.parsed.arguments.operands, (std::vector<std::string_view>{"hide", "result", "12"}));
    EXPECT_EQ(hide.parsed.arguments.value("--db"), "sqlite:x.db");
    EXPECT_EQ(parse(cli::net(), {}).err,
              "dodiruda-net: missing COMMAND\nTry 'dodiruda-net --help' for more information.\n");
    EXPECT_EQ(parse(cli::net(), {"hide", "result", "1", "2"}).parsed.exitStatus, 2);
    // This option works with or without a value: bare it is merely present, and only '=' gives it
    // one.
    EXPECT_TRUE(parse(cli::net(), {"serve", "--trust-proxy"}).parsed.arguments.has("--trust-proxy"));
    EXPECT_EQ(parse(cli::net(), {"serve", "--trust-proxy=10.0.0.2"}).parsed.arguments.value("--trust-proxy"),
              "10.0.0.2");
    // The proxy's address is given with '=', so a next word stays a word.
    EXPECT_EQ(parse(cli::net(), {"serve", "--trust-proxy", "10.0.0.2"}).parsed.arguments.operands.size(), 2u);
}

TEST(CommandLine, TheLanguageOptionChoosesTheGamesTextsOrIsRefusedByName) {
    using texts::Language;
    const struct {
        std::vector<const char*> arguments;
        bool chosen;
        // For a refused name this is the language set before the call, which must be left as it
        // was.
        Language language;
        const char* err;
    } cases[] = {
        {{}, true, Language::Finnish, ""},
        {{"--lang", "en"}, true, Language::English, ""},
        {{"--lang=en"}, true, Language::English, ""},
        {{"--lang", "en", "--lang", "fi"}, true, Language::Finnish, ""},
        {{"--lang", "xx"}, false, Language::Finnish, "dodiruda: unknown language 'xx' (known: fi, en)\n"},
        {{"--lang="}, false, Language::Finnish, "dodiruda: unknown language '' (known: fi, en)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "no option" : c.arguments.back());
        // The language outlives a case; without this reset a case could pass on what the one
        // before it chose.
        texts::setLanguage(Language::Finnish);
        const CommandLineRun run = parse(cli::game(), c.arguments);
        // Even "xx" parses: the parser only sees that a value is there, and the name is judged by
        // chooseLanguage.
        ASSERT_FALSE(run.parsed.exitStatus) << run.err;
        // The parser wrote to its own files, but chooseLanguage writes to the real standard error.
        // The check that follows is an EXPECT, so a failure there cannot skip the end of the
        // capture.
        testing::internal::CaptureStderr();
        EXPECT_EQ(cli::chooseLanguage(cli::game(), run.parsed.arguments), c.chosen);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(texts::language(), c.language);
    }
    // Leaves Finnish for the tests that run later in this process.
    texts::setLanguage(Language::Finnish);
    EXPECT_EQ(parse(cli::game(), {"--lang"}).parsed.exitStatus, 2) << "a language must be named";
    for (const cli::Program* program : {&cli::game(), &cli::replay()}) {
        EXPECT_NE(std::string(program->help).find("--lang LANG"), std::string::npos) << program->name;
    }
}

}  // namespace

namespace {

struct WatchCase {
    std::vector<const char*> arguments;
    bool parses;
    int entry;  // with parses: what --watch names, 0 for no watching, kWrongEntry for a wrong entry
};

// Stands for an empty result of watchEntry, so it must differ from 0, from kWatchBest and from the
// entries 1 to 10.
constexpr int kWrongEntry = -2;

// N is deduced from the table, so a case added to it is run without changing a count.
template <std::size_t N>
void expectWatched(const cli::Program& program, const WatchCase (&cases)[N]) {
    for (const WatchCase& c : cases) {
        const CommandLineRun run = parse(program, c.arguments);
        const std::string line = c.arguments.empty() ? "(none)" : c.arguments.back();
        // A failed ASSERT leaves this helper, so the rest of the table is not run.
        ASSERT_EQ(!run.parsed.exitStatus.has_value(), c.parses) << line << run.err;
        if (!c.parses) continue;
        const std::optional<int> entry = cli::watchEntry(program, run.parsed.arguments);
        EXPECT_EQ(entry.value_or(kWrongEntry), c.entry) << line;
    }
}

// --watch takes a number after it when one follows, and watches the best
// result when none does.
TEST(WatchOption, ANumberMayFollow) {
    // 10 is the highest entry taken; 11 and 0 are numbers, so they are used up as values and then
    // found wrong. In "--watch --lang en" the next word is no number and stays an option.
    const WatchCase cases[] = {
        {{}, true, 0},
        {{"--watch"}, true, cli::kWatchBest},
        {{"--watch", "3"}, true, 3},
        {{"--watch=10"}, true, 10},
        {{"--watch", "--lang", "en"}, true, cli::kWatchBest},
        {{"--lang", "en", "--watch", "7"}, true, 7},
        {{"--watch", "11"}, true, kWrongEntry},
        {{"--watch", "0"}, true, kWrongEntry},
        {{"--watch=x"}, true, kWrongEntry},
        // Not a number: an operand, which the game then refuses without a
        // net option.
        {{"--watch", "x"}, true, cli::kWatchBest},
    };
    expectWatched(cli::game(), cases);
}

// The page's address always gives --watch a value, and whatever it is the
// page names it: a value that is no entry is never taken for another option
// or an operand.
TEST(WatchOption, ThePageNamesTheEntryItsAddressGives) {
    // Here --watch always takes the next word: "x" is a wrong entry, where the game watches the
    // best result and keeps "x" as an operand. A bare --watch therefore fails to parse, and its
    // entry of 0 is not looked at.
    const WatchCase cases[] = {
        {{"--watch", "3"}, true, 3},
        {{"--lang", "en", "--watch", "10"}, true, 10},
        {{"--watch", "x"}, true, kWrongEntry},
        {{"--watch", "11"}, true, kWrongEntry},
        {{"--watch", ""}, true, cli::kWatchBest},  // ?watch= alone, as the window's --watch
        {{"--watch"}, false, 0},
        {{"https://example.org/"}, false, 0},
        {{"--send"}, false, 0},
    };
    expectWatched(cli::page(), cases);
}

}  // namespace
