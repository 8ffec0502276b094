// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game's net client before it speaks to anyone: the addresses it takes,
// the command lines it answers, and what it refuses without a connection.
// What it makes of a real server's answers is tested against dodiruda-net.
#include "netclient/client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "cli/programs.h"
#include "files/create.h"
#include "netclient/server.h"
#include "netclient/terminal.h"
#include "support/game_test.h"
#include "texts/texts.h"

namespace {

using testing_support::GameTest;
using testing_support::readFile;
using testing_support::writeFile;

// Nothing listens on port 1 of the loopback, so a request there fails at once.
constexpr const char* kNobody = "http://127.0.0.1:1";

// With taken false the test returns before it looks at origin and pathPrefix, so the empty strings
// in the refused cases are never compared.
struct AddressCase {
    const char* url;
    bool taken;
    const char* origin;
    const char* pathPrefix;
};

class ServerAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddressTest, SplitsIntoOriginAndPath) {
    const AddressCase& c = GetParam();
    const std::optional<netclient::ServerAddress> address = netclient::splitServerAddress(c.url);
    // An ASSERT, because the lines below dereference the optional: a wanted address that came back
    // empty has to end the test here.
    ASSERT_EQ(address.has_value(), c.taken) << c.url;
    if (!c.taken) return;
    EXPECT_EQ(address->origin, c.origin);
    EXPECT_EQ(address->pathPrefix, c.pathPrefix);
}

// A taken address loses the slashes at its end, so a path of /net/list// gives the prefix
// /net/list and a lone slash gives an empty one. Refused are another scheme or none, an empty
// host, a user name, a query, control bytes and bytes outside ASCII. The cases are named by
// position, so one put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ServerAddressTest,
    ::testing::Values(AddressCase{"https://dodiruda.example.org/", true, "https://dodiruda.example.org", ""},
                      AddressCase{"http://127.0.0.1:8090", true, "http://127.0.0.1:8090", ""},
                      AddressCase{"http://host/net/list//", true, "http://host", "/net/list"},
                      AddressCase{"ftp://host/", false, "", ""}, AddressCase{"host:8090", false, "", ""},
                      AddressCase{"http:///path", false, "", ""}, AddressCase{"http://user@host/", false, "", ""},
                      AddressCase{"http://host/?q=1", false, "", ""},
                      AddressCase{"http://host/\x1b]0;x\x07", false, "", ""},
                      AddressCase{"http://h\xc3\xa4st/", false, "", ""}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return "Case" + std::to_string(info.index); });

class NetClientTest : public GameTest {
protected:
    // A status of -1 means that the client gave no exit status and the game would go on to start.
    struct Ran {
        int status = -1;
        std::string out;
        std::string err;
    };

    // The game's command line through the client, its output captured.
    Ran run(std::initializer_list<const char*> arguments) {
        // The vector stands in for main's argv: the program's name comes first, and no null
        // pointer ends it, so the size passed along is what bounds it.
        std::vector<const char*> argv{"dodiruda"};
        argv.insert(argv.end(), arguments);
        const cli::Parsed parsed = cli::parse(cli::game(), static_cast<int>(argv.size()), argv.data(), stdout, stderr);
        Ran ran;
        // The parser has already settled the matter, and it wrote before the capture began. So out
        // and err stay empty here, and a test that finds words in err knows they came from
        // runNetCommand.
        if (parsed.exitStatus) {
            ran.status = *parsed.exitStatus;
            return ran;
        }
        // Both captures must be ended by the two Get calls below, as GoogleTest allows only one
        // running capture for each stream.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::optional<int> status = netclient::runNetCommand(cli::game(), parsed.arguments);
        ran.out = testing::internal::GetCapturedStdout();
        ran.err = testing::internal::GetCapturedStderr();
        ran.status = status.value_or(-1);
        return ran;
    }
};

TEST_F(NetClientTest, WithoutANetOptionTheGameStartsAndAStrayAddressIsRefused) {
    EXPECT_EQ(run({}).status, -1);
    EXPECT_EQ(run({"--lang", "en"}).status, -1);
    const Ran stray = run({"http://127.0.0.1:1"});
    EXPECT_EQ(stray.status, 2);
    EXPECT_NE(stray.err.find("unexpected argument"), std::string::npos) << stray.err;
    // Two net options at once are a usage error, status 2. Only the status is compared, as the
    // refusal may come from the parser, whose words run does not capture.
    EXPECT_EQ(run({"--send", "--shells"}).status, 2);
}

TEST_F(NetClientTest, AnUnreachableServerIsNamedAndNothingIsWritten) {
    // The score file has to be there: without it --send stops at the missing file, as the next
    // test shows, and never tries the server.
    writeFile("data01.dat", "1\r\n");
    for (const char* option : {"--send", "--shells"}) {
        const Ran ran = run({option, kNobody});
        EXPECT_EQ(ran.status, 1) << option;
        EXPECT_NE(ran.err.find("127.0.0.1:1 could not be reached"), std::string::npos) << ran.err;
    }
    EXPECT_EQ(readFile("data01.dat"), "1\r\n");
}

TEST_F(NetClientTest, SendingNeedsAScoreFileOfAGamesSize) {
    // Nobody listens at this address either, yet the complaint is about the file, so the file is
    // looked at before any connection is tried.
    const Ran none = run({"--send", kNobody});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no data01.dat"), std::string::npos) << none.err;

    // 204800 bytes under a name in capitals. Being told that the file is too large, not that it is
    // missing, also shows that the name is matched without regard to case.
    writeFile("DATA01.DAT", std::string(200 * 1024, '1'));
    const Ran huge = run({"--send", kNobody});
    EXPECT_EQ(huge.status, 1);
    EXPECT_NE(huge.err.find("larger than any"), std::string::npos) << huge.err;
}

TEST_F(NetClientTest, AShellIsNeverFetchedOverAPlayersFile) {
    struct Case {
        const char* name;
        const char* file;  // what the folder already holds
        int status;
        const char* says;
    };
    // Status 1 is a good name that the folder stands in the way of, status 2 a name that is
    // refused as such. Either half of a shell, picture or palette, blocks the fetch in whatever
    // case it is written, and the message gives the name as the folder has it. The .pcx ending has
    // a hint of its own, although the name also holds a '.'.
    const Case cases[] = {
        {"lelu", "LELU.PCX", 1, "already has LELU.PCX"},
        {"lelu", "Lelu.Pal", 1, "already has Lelu.Pal"},
        {"../lelu", nullptr, 2, "'../lelu' is no shell name: it holds '.'"},
        {"lelu.pcx", nullptr, 2, "'lelu.pcx' is no shell name: give it without .pcx"},
        {"yhdeksan9", nullptr, 2, "'yhdeksan9' is no shell name: it has 9 characters"},
        {"", nullptr, 2, "'' is no shell name: it is empty"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder, or the LELU.PCX of the first would still be there
        // to block the second.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove(entry);
        if (c.file) writeFile(c.file, "mine");
        const Ran ran = run({"--get-shell", c.name, kNobody});
        EXPECT_EQ(ran.status, c.status) << c.name;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << c.name << ": " << ran.err;
        if (c.file) {
            EXPECT_EQ(readFile(c.file), "mine");
        }
    }
}

TEST_F(NetClientTest, AShellIsSentOnlyUnderANameTheGalleryTakes) {
    writeFile("lelu.pcx", "picture");
    struct Case {
        const char* name;
        int status;
        const char* says;
    };
    // The escape byte must come back as the four characters \x1B, both in the quoted name and in
    // the reason, so that the message does not act on the terminal. The last case gets as far as
    // the connection with a file that holds only the word "picture", so its contents do not stop
    // it earlier.
    const Case cases[] = {
        {"lel\x1b[2Ju", 2, "'lel\\x1B[2Ju' is no shell name: it holds '\\x1B'"},
        {"lelu.PCX", 2, "give it without .pcx"},
        {"kuori", 1, "there is no kuori.pcx in this folder"},
        {"lelu", 1, "127.0.0.1:1 could not be reached"},
    };
    for (const Case& c : cases) {
        const Ran ran = run({"--put-shell", c.name, kNobody});
        EXPECT_EQ(ran.status, c.status) << c.name;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << c.name << ": " << ran.err;
        EXPECT_EQ(ran.out, "");
    }
}

// Where the server comes from, first to last: the command line, then
// DODIRUDA_SERVER, then the setting file's first line, then the build.
class ServerChoiceTest : public GameTest {
protected:
    // Neither a server variable nor a configuration folder is set, and the home lies inside the
    // test's own folder, so the setting of whoever runs the tests is neither read nor changed.
    netclient::Environment environment() const { return {std::nullopt, std::nullopt, (dir / "home").string()}; }
    std::string setting() const { return (dir / "home/.config/dodiruda/server").string(); }
};

TEST_F(ServerChoiceTest, EachSourceInItsOrder) {
    using netclient::Source;
    struct Case {
        const char* given;
        const char* variable;
        const char* file;  // the setting file's bytes, or none
        bool configHome;   // XDG_CONFIG_HOME names the setting's folder
        const char* url;
        Source source;
    };
    // Kept in a named string because the cases below hold a pointer into it.
    const std::string build(netclient::defaultServer());
    // Blanks and the carriage return around the file's first line are cut off and the second line
    // is ignored. An empty first line counts as no setting, and an empty variable as an unset one,
    // so in both cases the next source is asked.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false, build.c_str(), Source::Build},
        {nullptr, nullptr, "http://friend:8090/\n", false, "http://friend:8090/", Source::SettingFile},
        {nullptr, nullptr, "  https://friend/net \r\nsecond line\r\n", true, "https://friend/net", Source::SettingFile},
        {nullptr, nullptr, "\n", false, build.c_str(), Source::Build},
        {nullptr, "http://env/", "http://friend/\n", false, "http://env/", Source::Environment},
        {nullptr, "", "http://friend/\n", false, "http://friend/", Source::SettingFile},
        {"http://given/", "http://env/", "http://friend/\n", false, "http://given/", Source::CommandLine},
    };
    for (const Case& c : cases) {
        // Both possible places are cleared, so that no case reads a setting left by one before it.
        std::filesystem::remove_all(dir / "home");
        std::filesystem::remove_all(dir / "config");
        netclient::Environment env = environment();
        // This tests the pointer, not the text: "" is passed on as a variable that is set but
        // empty, and only nullptr leaves it out.
        if (c.variable) env.server = c.variable;
        if (c.configHome) env.configHome = (dir / "config").string();
        if (c.file) {
            const std::filesystem::path file = c.configHome ? dir / "config/dodiruda/server"
                                                            : std::filesystem::path(setting());
            std::filesystem::create_directories(file.parent_path());
            writeFile(file.string(), c.file);
        }
        const netclient::ChosenServer chosen = netclient::chooseServer(
            c.given ? std::optional<std::string_view>(c.given) : std::nullopt, env);
        EXPECT_EQ(chosen.url, c.url) << c.url;
        EXPECT_EQ(chosen.source, c.source) << c.url;
    }
    // A relative XDG_CONFIG_HOME is no setting's place: HOME's is taken.
    netclient::Environment relative = environment();
    relative.configHome = "config";
    EXPECT_EQ(netclient::settingFile(relative), setting());
}

// The steps build on each other: ask, fail to set, set, ask again, remove, remove once more, and
// last write through a link.
TEST_F(ServerChoiceTest, TheSettingIsWrittenSaidAndRemoved) {
    const netclient::Environment env = environment();
    // Runs setServer once, checks its status and returns what it wrote, standard output first and
    // errors after it. An exact comparison of the result therefore also shows that nothing else
    // was said on either stream.
    const auto said = [&](std::optional<std::string_view> url, int status) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(netclient::setServer(url, env, out, err), status) << url.value_or("(none)");
        std::string text(4096, '\0');
        // A stream that was written to has to be repositioned before it can be read. The buffer is
        // then cut to the bytes that came, at most 4096.
        std::rewind(out);
        text.resize(std::fread(text.data(), 1, text.size(), out));
        std::rewind(err);
        std::string errors(4096, '\0');
        errors.resize(std::fread(errors.data(), 1, errors.size(), err));
        std::fclose(out);
        std::fclose(err);
        return text + errors;
    };
    EXPECT_EQ(said(std::nullopt, 0), std::string(netclient::defaultServer()) + " (from the build's default)\n");
    EXPECT_NE(said("ftp://friend/", 2).find("'ftp://friend/' is no http or https address"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(setting()));
    said("http://friend:8090/", 0);
    EXPECT_EQ(readFile(setting()), "http://friend:8090/\n");
    EXPECT_EQ(said(std::nullopt, 0), "http://friend:8090/ (from " + setting() + ")\n");
    EXPECT_EQ(netclient::chosenHomePage(env), "http://friend:8090/");
    netclient::nameOnEndPage(env);
    EXPECT_EQ(texts::get(texts::LoppuKotisivu), std::string(28, ' ') + "http://friend:8090/   ");
    // The end page's text is shared by the whole process, so the build's address is put back for
    // the tests that read it later.
    texts::setHomePage(netclient::defaultServer());
    said("default", 0);
    EXPECT_FALSE(std::filesystem::exists(setting()));
    EXPECT_EQ(netclient::chosenHomePage(env), std::nullopt);
    // Removing a setting that is already gone still succeeds with status 0.
    said("default", 0);

    // A link of the player's own is written where it leads.
    std::filesystem::create_symlink(dir / "elsewhere", setting());
    // The link's target does not exist yet: the write has to create it and leave the link itself
    // in place.
    said("https://friend/", 0);
    EXPECT_EQ(readFile((dir / "elsewhere").string()), "https://friend/\n");
    EXPECT_TRUE(std::filesystem::is_symlink(setting()));
}

TEST(ServerLinkTest, ALinkOfAnotherUsersIsNotWrittenThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link another user owns";
    // This test has no fixture and so no folder of its own; the process number keeps runs side by
    // side apart.
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("dodiruda-link-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / ".config/dodiruda");
    const std::filesystem::path keys = home / "keys";
    writeFile(keys.string(), "mine\n");
    std::filesystem::create_symlink(keys, home / ".config/dodiruda/server");
    // lchown changes the owner of the link itself, where chown would follow it to the file. An
    // ASSERT, because a link still owned by the user running the test would be written through, as
    // the test above shows.
    ASSERT_EQ(::lchown((home / ".config/dodiruda/server").c_str(), 65534, 65534), 0);
    std::FILE* sink = std::tmpfile();
    // One file takes both streams, so the message is found whichever of them it goes to.
    EXPECT_EQ(netclient::setServer("http://attacker/", {std::nullopt, std::nullopt, home.string()}, sink, sink), 1);
    std::rewind(sink);
    std::string said(1024, '\0');
    said.resize(std::fread(said.data(), 1, said.size(), sink));
    std::fclose(sink);
    EXPECT_NE(said.find("is a link of"), std::string::npos) << said;
    EXPECT_EQ(readFile(keys.string()), "mine\n");
    std::filesystem::remove_all(home);
}

// A fetched file lands only where nothing is, not even a link leading nowhere.
TEST_F(NetClientTest, AFetchedFileIsCreatedOnlyWhereNothingIs) {
    writeFile("mine.pcx", "mine");
    std::filesystem::create_symlink(dir / "planted", dir / "link.pcx");
    // createNewFile returns an empty optional when it succeeds and a value when it fails, so NE to
    // nullopt means refused.
    EXPECT_NE(createNewFile("mine.pcx", "fetched"), std::nullopt);
    EXPECT_EQ(readFile("mine.pcx"), "mine");
    EXPECT_NE(createNewFile("link.pcx", "fetched"), std::nullopt);
    // Had the link been followed, the fetched bytes would have appeared under this name. A plain
    // exists check on link.pcx would not have noticed the link, since it looks at the missing
    // target.
    EXPECT_FALSE(std::filesystem::exists(dir / "planted"));
    EXPECT_EQ(createNewFile("new.pcx", "fetched"), std::nullopt);
    EXPECT_EQ(readFile("new.pcx"), "fetched");
    EXPECT_EQ(std::filesystem::status(dir / "new.pcx").permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
    // No temporary file is left beside them.
    const auto files = std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
    // The three are mine.pcx, the link and new.pcx.
    EXPECT_EQ(files, 3);
}

TEST(EndPageTest, TheHomePageLineNamesTheChosenServer) {
    // Copied before anything is set, as the later comparison needs the line as it was built in.
    const std::string build(texts::get(texts::LoppuKotisivu));
    EXPECT_EQ(build, std::string(28, ' ') + std::string(netclient::defaultServer()) + "   ");
    texts::setHomePage(netclient::defaultServer());
    EXPECT_EQ(texts::get(texts::LoppuKotisivu), build);
    texts::setHomePage("http://friend:8090/");
    EXPECT_EQ(texts::get(texts::LoppuKotisivu, texts::Language::English),
              std::string(28, ' ') + "http://friend:8090/   ");
    // 77 characters and the three spaces after them make a line of 80, and the 28 spaces in front
    // are gone.
    const std::string longest(77, 'x');
    texts::setHomePage(longest);
    EXPECT_EQ(texts::get(texts::LoppuKotisivu), longest + "   ");
    texts::setHomePage(netclient::defaultServer());
}

// What a server says reaches the terminal as text that cannot steer it.
TEST(PrintableTest, ControlsAndBrokenBytesAreWrittenOut) {
    // Bytes that are not valid UTF-8 are written one by one as \x and two digits: overlong forms,
    // a surrogate (ED A0 80 is U+D800), a value past U+10FFFF (F4 90 80 80 is U+110000) and a
    // sequence cut short. Some literals are split because a following 2 or e would be read as part
    // of the hex escape, and the one with a zero byte gives its length, 4, as it would otherwise
    // end after the a.
    const std::pair<std::string, std::string> cases[] = {
        {"Matti \xc3\xa4\xc3\xb6 \xe2\x82\xac", "Matti \xc3\xa4\xc3\xb6 \xe2\x82\xac"},
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
        {"\x1b]52;c;ZXZpbA==\x1b\\", "\\x1B]52;c;ZXZpbA==\\x1B\\"},
        {"ok\rverified, place 1", "ok\\x0Dverified, place 1"},
        {std::string("a\0b\x7f", 4), "a\\x00b\\x7F"},
        {"\xc2\x9b"
         "2J",
         "\\u{009B}2J"},
        {"\xe2\x80\xae"
         "evil\xe2\x81\xa6\xe2\x81\xa9",
         "\\u{202E}evil\\u{2066}\\u{2069}"},
        {"\xe2\x80\xa9\xe2\x80\xab", "\xe2\x80\xa9\\u{202B}"},
        {"\xff\xfe", "\\xFF\\xFE"},
        {"\xc0\x9b", "\\xC0\\x9B"},
        {"\xe0\x80\x9b", "\\xE0\\x80\\x9B"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"cut \xe2\x82", "cut \\xE2\\x82"},
        {"\xf0\x9f\x90\x8d", "\xf0\x9f\x90\x8d"},
    };
    for (const auto& [said, shown] : cases) EXPECT_EQ(netclient::printable(said), shown) << shown;
}

}  // namespace
