/*
 * Tests the address history. addToHistory moves an existing address to the front, or inserts a new
 * one there, with no duplicates. writeAddressHistory and readAddressHistory keep the list in
 * section URI of an IniFile under the keys 0, 1, 2 and so on, holding at most forty entries after
 * a round trip.
 */
#include "config/address_history.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace corvane {
namespace {

std::vector<std::string> addresses(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back("http://site" + std::to_string(i) + "/");
    return out;
}

TEST(AddressHistory, MovesOrInsertsAtTheFront) {
    struct Case {
        std::vector<std::string> before;
        std::string added;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{}, "a", {"a"}},
        {{"a", "b", "c"}, "c", {"c", "a", "b"}},
        {{"a", "b", "c"}, "a", {"a", "b", "c"}},
        {{"a", "b"}, "d", {"d", "a", "b"}},
        // Addresses are compared exactly.
        {{"http://A/"}, "http://a/", {"http://a/", "http://A/"}},
    };
    for (const auto& c : cases) {
        auto h = c.before;
        addToHistory(h, c.added);
        EXPECT_EQ(h, c.after) << c.added;
    }
}

TEST(AddressHistory, FortyPlusOneKeepsTheFortyMostRecent) {
    test::TempDir dir;
    IniFile ini(dir.path() / "CORVX.ini");
    writeAddressHistory(ini, addresses(0, 40));
    auto h = readAddressHistory(ini);
    ASSERT_EQ(h.size(), 40u);
    // After the write and read, the new address is first, site0 moves to second and site39, the
    // oldest, is dropped.
    addToHistory(h, "http://new/");
    writeAddressHistory(ini, h);
    auto back = readAddressHistory(ini);
    ASSERT_EQ(back.size(), 40u);
    EXPECT_EQ(back.front(), "http://new/");
    EXPECT_EQ(back[1], "http://site0/");
    EXPECT_EQ(back.back(), "http://site38/");
    EXPECT_EQ(ini.keys("URI").back(), "39");
}

TEST(AddressHistory, RewriteDropsKeysOfALongerOldList) {
    test::TempDir dir;
    IniFile ini(dir.path() / "CORVX.ini");
    writeAddressHistory(ini, addresses(0, 5));
    // The rewrite must remove keys 1 through 4 left from the five-address list, not just overwrite
    // key 0.
    writeAddressHistory(ini, {"http://only/"});
    EXPECT_EQ(ini.entries("URI"), (std::vector<std::pair<std::string, std::string>>{{"0", "http://only/"}}));
}

}  // namespace
}  // namespace corvane
