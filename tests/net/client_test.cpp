// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game's net client before it speaks to anyone: the addresses it takes,
// the command lines it answers, and what it refuses without a connection.
// What it makes of a real server's answers is tested against dodiruda-net.
#include "netclient/client.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/programs.h"
#include "support/game_test.h"

namespace {

using testing_support::GameTest;
using testing_support::readFile;
using testing_support::writeFile;

// Nothing listens on port 1 of the loopback, so a request there fails at once.
constexpr const char* kNobody = "http://127.0.0.1:1";

struct AddressCase {
    const char* url;
    bool taken;
    const char* origin;
    const char* pathPrefix;
};

class ServerAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddressTest, SplitsIntoOriginAndPath) {
    const AddressCase& c = GetParam();
    net::ServerAddress address;
    ASSERT_EQ(net::splitServerAddress(c.url, address), c.taken) << c.url;
    if (!c.taken) return;
    EXPECT_EQ(address.origin, c.origin);
    EXPECT_EQ(address.pathPrefix, c.pathPrefix);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ServerAddressTest,
    ::testing::Values(AddressCase{"https://dodiruda.example.org/", true, "https://dodiruda.example.org", ""},
                      AddressCase{"http://127.0.0.1:8090", true, "http://127.0.0.1:8090", ""},
                      AddressCase{"http://host/net/list//", true, "http://host", "/net/list"},
                      AddressCase{"ftp://host/", false, "", ""}, AddressCase{"host:8090", false, "", ""},
                      AddressCase{"http:///path", false, "", ""}, AddressCase{"http://user@host/", false, "", ""},
                      AddressCase{"http://host/?q=1", false, "", ""}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return "Case" + std::to_string(info.index); });

class NetClientTest : public GameTest {
protected:
    struct Ran {
        int status = -1;
        std::string out;
        std::string err;
    };

    // The game's command line through the client, its output captured.
    Ran run(std::initializer_list<const char*> arguments) {
        std::vector<const char*> argv{"dodiruda"};
        argv.insert(argv.end(), arguments);
        const cli::Parsed parsed = cli::parse(cli::game(), static_cast<int>(argv.size()), argv.data(), stdout, stderr);
        Ran ran;
        if (parsed.exitStatus) {
            ran.status = *parsed.exitStatus;
            return ran;
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::optional<int> status = net::runNetCommand(cli::game(), parsed.arguments);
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
    EXPECT_EQ(run({"--send", "--shells"}).status, 2);
}

TEST_F(NetClientTest, AnUnreachableServerIsNamedAndNothingIsWritten) {
    writeFile("data01.dat", "1\r\n");
    for (const char* option : {"--send", "--shells"}) {
        const Ran ran = run({option, kNobody});
        EXPECT_EQ(ran.status, 1) << option;
        EXPECT_NE(ran.err.find("127.0.0.1:1 could not be reached"), std::string::npos) << ran.err;
    }
    EXPECT_EQ(readFile("data01.dat"), "1\r\n");
}

TEST_F(NetClientTest, SendingNeedsAScoreFileOfAGamesSize) {
    const Ran none = run({"--send", kNobody});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no data01.dat"), std::string::npos) << none.err;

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
    const Case cases[] = {
        {"lelu", "LELU.PCX", 1, "already has LELU.PCX"}, {"lelu", "Lelu.Pal", 1, "already has Lelu.Pal"},
        {"../lelu", nullptr, 2, "no shell name"},        {"lelu.pcx", nullptr, 2, "no shell name"},
        {"yhdeksan9", nullptr, 2, "no shell name"},      {"", nullptr, 2, "no shell name"},
    };
    for (const Case& c : cases) {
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

}  // namespace
