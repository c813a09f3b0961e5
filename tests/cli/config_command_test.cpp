/*
 * Runs the config subcommands get, set and list in a temporary program folder and checks both
 * their printed output and the bytes of the settings file.
 */
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

using test::runCli;

using test::readFileBytes;
using test::TempHome;



TEST(ConfigCommand, SetWritesCodePage932AndGetReadsBack) {
    TempHome home;
    // Set writes CRLF lines with the value in code page 932; get accepts the section and key in
    // another letter case and prints UTF-8.
    auto r = runCli({"config", "set", "options", "keyword", "日本語"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFileBytes(home.file("CORVX.ini")), "[options]\r\nkeyword=\x93\xFA\x96\x7B\x8C\xEA\r\n");
    r = runCli({"config", "get", "OPTIONS", "Keyword"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "日本語\n");
}

TEST(ConfigCommand, GetGivesDefaultsAndRefusesUnknownKeys) {
    TempHome home;
    // Keys never set still answer with their defaults.
    EXPECT_EQ(runCli({"config", "get", "hidden", "user_agent"}).out, "Korvo/0.9.9.25\n");
    EXPECT_EQ(runCli({"config", "get", "options", "get_query"}).out, "1\n");
    auto r = runCli({"config", "get", "nowhere", "nothing"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

TEST(ConfigCommand, PasswordsAreOnlyEverShownEnciphered) {
    TempHome home;
    // Cleared before any password is set, so no passphrase from the environment can affect the
    // enciphered text expected below.
    unsetenv("CORVANE_PASSPHRASE");
    ASSERT_EQ(runCli({"config", "set", "proxy", "password", "secret"}).status, 0);
    ASSERT_EQ(runCli({"config", "set", "network password", "http://a/", "secret"}).status, 0);
    // Both password entries print the same enciphered text, and the plain word never reaches the
    // file.
    EXPECT_EQ(runCli({"config", "get", "proxy", "password"}).out, "+ov4waXk\n");
    auto list = runCli({"config", "list"});
    EXPECT_EQ(list.out, "[proxy]\npassword=+ov4waXk\n[network password]\nhttp://a/=+ov4waXk\n");
    EXPECT_EQ(readFileBytes(home.file("CORVX.ini")).find("secret"), std::string::npos);
}

TEST(ConfigCommand, ListOneSection) {
    TempHome home;
    runCli({"config", "set", "URI", "0", "http://a/"});
    runCli({"config", "set", "URI", "1", "http://b/"});
    runCli({"config", "set", "options", "get_query", "0"});
    // Naming a section in another letter case lists only its keys, in the order they were set.
    EXPECT_EQ(runCli({"config", "list", "uri"}).out, "0=http://a/\n1=http://b/\n");
}

TEST(ConfigCommand, UsageErrorsExitTwo) {
    TempHome home;
    // Each of these argument shapes exits with 2 and a usage text, and none of them creates the
    // settings file.
    const std::vector<std::vector<std::string>> bad = {
        {}, {"config"}, {"config", "get", "options"}, {"config", "set", "a", "b"}, {"config", "list", "a", "b"},
        {"config", "remove", "a", "b"}, {"crawl-nothing"},
    };
    for (const auto& args : bad) {
        auto r = runCli(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(home.file("CORVX.ini")));
}

}  // namespace
}  // namespace corvane
