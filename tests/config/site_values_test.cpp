/*
 * Tests for per-address site values. writeSiteValues and readSiteValues keep each value in a
 * section entry keyed by the exact address text, and the password is stored enciphered under
 * "network password". A user name and password are only read back as a pair.
 */
#include "config/site_values.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace corvane {
namespace {

TEST(SiteValues, ReadUnderTheExactAddress) {
    // The stored text "+ov4waXk" at 264 depends on the default passphrase.
    unsetenv("CORVANE_PASSPHRASE");
    test::TempDir dir;
    IniFile ini(dir.path() / "CORVX.ini");
    SiteValues v;
    v.keyword = "ブログ";
    v.userName = "user";
    v.password = "secret";
    v.postData = "a=1&b=2";
    writeSiteValues(ini, "http://example.jp/", v);
    EXPECT_EQ(ini.readString("network password", "http://example.jp/"), "+ov4waXk");

    SiteValues back = readSiteValues(ini, "http://example.jp/");
    EXPECT_EQ(back.keyword, "ブログ");
    EXPECT_TRUE(back.getKeyword);
    EXPECT_EQ(back.userName, "user");
    EXPECT_EQ(back.password, "secret");
    EXPECT_EQ(back.postData, "a=1&b=2");

    // The same address without the trailing slash is a different key, so nothing is found.
    SiteValues other = readSiteValues(ini, "http://example.jp");
    EXPECT_FALSE(other.getKeyword);
    EXPECT_EQ(other.userName, "");
}

TEST(SiteValues, CredentialsOnlyAsAPair) {
    test::TempDir dir;
    IniFile ini(dir.path() / "CORVX.ini");
    const std::string a = "http://a/";
    struct Case {
        const char* user;
        const char* storedPassword;
        bool kept;
    };
    const Case cases[] = {
        {"user", "+ov4waXk", true},
        {"user", "", false},
        {"", "+ov4waXk", false},
        {"user", "not base64", false},  // an undecodable password counts as none
    };
    for (const auto& c : cases) {
        ini.writeString("network ID", a, c.user);
        ini.writeString("network password", a, c.storedPassword);
        SiteValues v = readSiteValues(ini, a);
        // A case is kept only when both the user name and the decoded password are non-empty.
        // Otherwise both must come back empty.
        EXPECT_EQ(!v.userName.empty() && !v.password.empty(), c.kept) << c.user << "/" << c.storedPassword;
        if (!c.kept) {
            EXPECT_EQ(v.userName, "");
            EXPECT_EQ(v.password, "");
        }
    }
}

}  // namespace
}  // namespace corvane
