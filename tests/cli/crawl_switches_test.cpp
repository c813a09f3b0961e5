/*
 * Checks the crawl command's argument handling. parseCrawlParameters turns an argument list into
 * an address, ordered switches and an optional window; on bad input it returns nothing and fills
 * the error text. applyCrawlSwitches then plays the switches in order onto Settings, SiteValues
 * and the INI file. The ConsolePrompter case checks how console prompts are answered by a fixed
 * rule instead of a person. Each test builds its own temporary directory and INI file, so no state
 * passes between tests.
 */
#include <gtest/gtest.h>

#include "config/password_cipher.h"
#include "cli/console_prompter.h"
#include "cli/crawl_command.h"
#include "support/temp_home.h"

namespace corvane::cli {
namespace {

// Each /H, /R, /C and /Q switch sets one boolean from its 0 or 1. /H:1 followed by /H:0 leaves
// includeHostname false, so a repeated switch is settled by order, not by first match.
TEST(CrawlSwitches, LaterSwitchesWinAndStayInMemory) {
    test::TempDir dir;
    IniFile ini(dir.path() / "CORVX.ini");
    std::string error;
    auto p = parseCrawlParameters({"http://a.jp/", "/H:1", "/R:0", "/C:1", "/Q:0", "/H:0", "/G:shop", "/X"}, error);
    ASSERT_TRUE(p) << error;
    Settings s;
    SiteValues site;
    applyCrawlSwitches(*p, ini, s, site);
    EXPECT_FALSE(s.includeHostname);
    EXPECT_FALSE(s.checkResources);
    EXPECT_TRUE(s.checkCgi);
    EXPECT_FALSE(s.getQuery);
    EXPECT_EQ(s.keyword, "shop");
    EXPECT_FALSE(s.getKeyword);  // "/X" came last
    // The keyword is written to the INI file keyed by the address. The boolean switches reach only
    // Settings, as the absent include_hostname key shows.
    EXPECT_EQ(ini.readString("keywords", "http://a.jp/"), "shop");
    EXPECT_FALSE(ini.keyExists("options", "include_hostname"));
}

TEST(CrawlSwitches, KeywordBeforeTheAddressServesTheRunOnly) {
    test::TempDir dir;
    IniFile ini(dir.path() / "CORVX.ini");
    std::string error;
    // /G:late follows the address, so it also replaces the earlier keyword in Settings.
    auto p = parseCrawlParameters({"/G:early", "http://a.jp/", "/G:late"}, error);
    ASSERT_TRUE(p);
    Settings s;
    SiteValues site;
    applyCrawlSwitches(*p, ini, s, site);
    // An empty key could not be read back: nothing but the later keyword is stored.
    EXPECT_EQ(ini.entries("keywords").size(), 1u);
    EXPECT_EQ(ini.readString("keywords", "http://a.jp/"), "late");
    EXPECT_TRUE(s.getKeyword);
    EXPECT_EQ(s.keyword, "late");
}

// The network ID key appears only when both /U and /P are given; a lone user name or a lone
// password stores nothing. When stored, the password must differ from its plain text yet decipher
// back to it, and /S supplies the site's post data.
TEST(CrawlSwitches, CredentialsAreStoredOnlyAsAPair) {
    struct Case {
        std::vector<std::string> args;
        bool stored;
    };
    const Case cases[] = {
        {{"http://a.jp/", "/U:me", "/P:secret", "/S:x=1&y=2"}, true},
        {{"http://a.jp/", "/U:me"}, false},
        {{"http://a.jp/", "/P:secret"}, false},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        IniFile ini(dir.path() / "CORVX.ini");
        std::string error;
        auto p = parseCrawlParameters(c.args, error);
        ASSERT_TRUE(p);
        Settings s;
        SiteValues site;
        applyCrawlSwitches(*p, ini, s, site);
        EXPECT_EQ(ini.keyExists("network ID", "http://a.jp/"), c.stored);
        if (c.stored) {
            EXPECT_EQ(site.postData, "x=1&y=2");
            const std::string stored = ini.readString("network password", "http://a.jp/");
            EXPECT_NE(stored, "secret");
            EXPECT_EQ(decipherPassword(stored), "secret");
        }
    }
}

// Each rejected list must leave a non-empty error message. A plain file path is taken as the
// address just as a URL is.
TEST(CrawlSwitches, MalformedParameters) {
    const std::vector<std::vector<std::string>> bad = {
        {},                                  // no address
        {"/H:1"},                            // switches only
        {"http://a.jp/", "http://b.jp/"},    // two addresses
        {"http://a.jp/", "/H:2"},            // not 0 or 1
        {"http://a.jp/", "/Z"},              // unknown
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseCrawlParameters(args, error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    auto local = parseCrawlParameters({"/srv/site/index.html", "/R:1"}, error);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->address, "/srv/site/index.html");
}

// With no button preselected, the Preselected rule answers Yes; otherwise it gives the preselected
// one, Cancel included. An Ok-only request answers Ok whatever the rule. Every answer except an
// Ok-only one is echoed to the log after "-> ".
TEST(ConsolePrompter, AnswersByRule) {
    PromptRequest yesNo;
    yesNo.buttons = PromptButtons::YesNo;
    PromptRequest noFirst = yesNo;
    noFirst.hasPreselected = true;
    noFirst.preselected = PromptAnswer::No;
    PromptRequest cancelFirst;
    cancelFirst.buttons = PromptButtons::YesNoCancel;
    cancelFirst.hasPreselected = true;
    cancelFirst.preselected = PromptAnswer::Cancel;
    PromptRequest ok;
    struct Case {
        const PromptRequest* request;
        AnswerRule rule;
        PromptAnswer answer;
    };
    const Case cases[] = {
        {&yesNo, AnswerRule::Preselected, PromptAnswer::Yes},
        {&noFirst, AnswerRule::Preselected, PromptAnswer::No},
        {&noFirst, AnswerRule::Yes, PromptAnswer::Yes},
        {&yesNo, AnswerRule::No, PromptAnswer::No},
        {&cancelFirst, AnswerRule::Preselected, PromptAnswer::Cancel},
        {&ok, AnswerRule::No, PromptAnswer::Ok},
    };
    for (const auto& c : cases) {
        std::ostringstream log;
        ConsolePrompter prompter(log, c.rule);
        bool tick = true;
        EXPECT_EQ(prompter.askWithCheck(*c.request, tick), c.answer);
        EXPECT_FALSE(tick);  // the command line never switches a warning off
        if (c.request->buttons != PromptButtons::Ok) {
            EXPECT_NE(log.str().find(std::string("-> ") + answerText(c.answer)), std::string::npos) << log.str();
        }
    }
}

// The window value is accepted in both the separate and the "=" form, and only from 1 to 16.
// Trailing characters, a sign or a missing value refuse the whole parse with an error naming the
// option.
TEST(CrawlSwitches, WindowOptionTakesOneToSixteen) {
    struct Case {
        std::vector<std::string> args;
        std::optional<int> window;  // absent: refused
    };
    const Case cases[] = {
        {{"http://a.jp/", "--window", "8"}, 8},
        {{"--window=1", "http://a.jp/"}, 1},
        {{"http://a.jp/", "--window", "16"}, 16},
        {{"http://a.jp/", "--window", "17"}, std::nullopt},
        {{"http://a.jp/", "--window", "0"}, std::nullopt},
        {{"http://a.jp/", "--window", "-2"}, std::nullopt},
        {{"http://a.jp/", "--window=4x"}, std::nullopt},
        {{"http://a.jp/", "--window"}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        auto p = parseCrawlParameters(c.args, error);
        SCOPED_TRACE(c.args.back());
        if (!c.window) {
            EXPECT_FALSE(p);
            EXPECT_NE(error.find("--window"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(p) << error;
        EXPECT_EQ(p->window, c.window);
        // The option is not taken for the address or a switch.
        EXPECT_EQ(p->address, "http://a.jp/");
        EXPECT_TRUE(p->switches.empty());
    }
}

}  // namespace
}  // namespace corvane::cli
