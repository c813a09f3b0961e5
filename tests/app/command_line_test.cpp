/*
 * Checks how arguments become a CommandLine, how applyCommandLine copies its switches into
 * Settings and SiteValues, and how storeCommandLine writes keywords and credentials into the INI
 * file under their address. Switches are read in order, and a later one replaces an earlier one.
 * Unknown words are skipped. A switch that is never given leaves its setting as it was.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "config/password_cipher.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

TEST(CommandLine, LaterParametersWinAndOthersAreIgnored) {
    // After "/H:1" come "/H:0" and "/H:2", and includeHostname ends false. The second address
    // replaces the first, and "junk" changes nothing.
    CommandLine cl = parseCommandLine({"http://a.example/", "/H:1", "/R:0", "/H:0", "/Q:0", "/C:1", "junk",
                                       "https://b.example/x", "/H:2"});
    Settings s;
    SiteValues site;
    applyCommandLine(cl, s, site);
    EXPECT_EQ(cl.address, "https://b.example/x");
    EXPECT_FALSE(s.includeHostname);
    EXPECT_FALSE(s.checkResources);
    EXPECT_FALSE(s.getQuery);
    EXPECT_TRUE(s.checkCgi);
}

TEST(CommandLine, UnsetSwitchesLeaveTheSettings) {
    Settings s;
    s.includeHostname = true;
    s.getKeyword = true;
    s.keyword = "kept";
    SiteValues site;
    applyCommandLine(parseCommandLine({"http://a.example/"}), s, site);
    EXPECT_TRUE(s.includeHostname);
    EXPECT_TRUE(s.getKeyword);
    EXPECT_EQ(s.keyword, "kept");
}

TEST(CommandLine, KeywordIsStoredUnderTheAddressBeforeIt) {
    test::TempHome home;
    IniFile ini(home.file("CORVX.ini"));
    // "/G:early" has no address before it, so it only affects this run. "/G:blog" follows the
    // address and becomes that address's keyword. "/X" comes last and turns getKeyword off.
    CommandLine cl = parseCommandLine({"/G:early", "http://a.example/", "/G:blog", "/X"});
    Settings s;
    SiteValues site;
    applyCommandLine(cl, s, site);
    storeCommandLine(cl, ini);
    EXPECT_FALSE(s.getKeyword);  // "/X" came last
    EXPECT_EQ(ini.readString("keywords", "http://a.example/"), "blog");
    // No address came before the first one: it only served this run.
    EXPECT_EQ(ini.keys("keywords").size(), 1u);
}

TEST(CommandLine, ValueSwitchesTakeWhatFollowsTheirMarker) {
    // A value is everything after the first "X:" marker, so "p:w" keeps its colon. "x/S:" shows
    // the marker is found after a prefix. An empty "/G:" still turns keyword use on, with an empty
    // keyword.
    CommandLine cl = parseCommandLine({"http://a.example/", "/U:user", "/P:p:w", "x/S:a=1&b=2", "/G:"});
    Settings s;
    SiteValues site;
    applyCommandLine(cl, s, site);
    EXPECT_EQ(site.userName, "user");
    EXPECT_EQ(site.password, "p:w");
    EXPECT_EQ(site.postData, "a=1&b=2");
    EXPECT_TRUE(s.getKeyword);
    EXPECT_EQ(s.keyword, "");
}

TEST(CommandLine, CredentialsAreStoredOnlyAsAPair) {
    test::TempHome home;
    IniFile ini(home.file("CORVX.ini"));
    // A user name with no password stores nothing for the address.
    storeCommandLine(parseCommandLine({"http://a.example/", "/U:only"}), ini);
    EXPECT_FALSE(ini.keyExists("network ID", "http://a.example/"));
    storeCommandLine(parseCommandLine({"http://a.example/", "/U:me", "/P:secret"}), ini);
    EXPECT_EQ(ini.readString("network ID", "http://a.example/"), "me");
    const std::string stored = ini.readString("network password", "http://a.example/");
    // The stored password differs from the plain text, and decipherPassword must give the original
    // back.
    EXPECT_NE(stored, "secret");
    EXPECT_EQ(decipherPassword(stored), "secret");
}

}  // namespace
}  // namespace corvane
