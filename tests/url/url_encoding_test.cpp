#include "url/url_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "url/punycode.h"

namespace corvane {
namespace {

struct Case {
    std::string input;
    std::string expected;
};

TEST(Encode, EscapesWhatARequestCannotCarry) {
    const Case cases[] = {
        // UTF-8 escapes with upper-case hexadecimal.
        {"http://host/日本語/ページ.html",
         "http://host/%E6%97%A5%E6%9C%AC%E8%AA%9E/%E3%83%9A%E3%83%BC%E3%82%B8.html"},
        {"http://host/s?q=a+b", "http://host/s?q=a%20b"},
        {"http://host/a b", "http://host/a%20b"},
        {"https://host/x?q=東京 駅", "https://host/x?q=%E6%9D%B1%E4%BA%AC%20%E9%A7%85"},
        // Control bytes would break the line files the address is stored in.
        {"http://host/a\tb\r\n", "http://host/a%09b%0D%0A"},
        // International host labels; user, port and path keep their place.
        {"http://例え.jp/", "http://xn--r8jz45g.jp/"},
        {"http://www.例え.日本/テスト", "http://www.xn--r8jz45g.xn--wgv71a/%E3%83%86%E3%82%B9%E3%83%88"},
        {"https://user@例え.jp:8080/a", "https://user@xn--r8jz45g.jp:8080/a"},
        {"http://例え.jp?q=例え", "http://xn--r8jz45g.jp?q=%E4%BE%8B%E3%81%88"},
        // Full-width letters map to the name a resolver looks up.
        {"http://ＥＸＡＭＰＬＥ.例え.jp/", "http://example.xn--r8jz45g.jp/"},
        // Already encoded, and texts that are no web address.
        {"http://host/%E3%81%82?a=%20", "http://host/%E3%81%82?a=%20"},
        {"/home/user/日本 語.html", "/home/user/日本 語.html"},
        {"mailto:a+b@例え.jp", "mailto:a+b@例え.jp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeAddress(c.input), c.expected) << c.input;
        EXPECT_EQ(encodeAddress(c.expected), c.expected) << "encoding twice: " << c.input;
    }
}

TEST(Display, DecodesEscapesAndHostLabels) {
    const Case cases[] = {
        {"http://host/%E6%97%A5%E6%9C%AC.html", "http://host/日本.html"},
        // An old site's Shift_JIS escapes are read in their own encoding.
        {"http://host/%93%FA%96%7B%8C%EA/%83e%83X%83g.html", "http://host/日本語/テスト.html"},
        {"http://host/a+b%20c", "http://host/a b c"},
        {"http://host/%41%zz", "http://host/A%zz"},
        // The first "%" decides: not an escape, nothing is decoded.
        {"http://host/50%zz%E3%81%82+x", "http://host/50%zz%E3%81%82+x"},
        {"http://host/100%", "http://host/100%"},
        {"http://host/a+b", "http://host/a+b"},
        // Escaped line breaks stay escaped.
        {"http://host/a%0D%0Ab%E3%81%82", "http://host/a%0D%0Abあ"},
        // Every host label, the last one too; never the path.
        {"http://xn--r8jz45g.jp/", "http://例え.jp/"},
        {"http://www.xn--r8jz45g.xn--wgv71a/", "http://www.例え.日本/"},
        {"http://XN--R8JZ45G.jp:80/", "http://例え.jp:80/"},
        {"http://host/xn--r8jz45g.html", "http://host/xn--r8jz45g.html"},
        {"http://xn--r8jz45g.jp/%E3%83%86", "http://例え.jp/テ"},
        // A label that is no valid Punycode stays.
        {"http://xn--99999999999.jp/", "http://xn--99999999999.jp/"},
        {"http://xn--a-.jp/", "http://xn--a-.jp/"},
    };
    for (const auto& c : cases) EXPECT_EQ(displayAddress(c.input), c.expected) << c.input;
}

TEST(Display, UndoesEncode) {
    const std::string addresses[] = {
        "http://例え.jp/日本語/ページ.html?q=東京",
        "https://www.例え.日本/ｶﾀｶﾅ/",
        "http://host/a b/c",
    };
    for (const auto& a : addresses) EXPECT_EQ(displayAddress(encodeAddress(a)), a);
}

TEST(Punycode, KnownLabelsBothWays) {
    const Case cases[] = {
        {"例え", "r8jz45g"},
        {"日本", "wgv71a"},
        {"bücher", "bcher-kva"},
        {"3年B組金八先生", "3B-ww4c5e180e575a65lsy2b"},
        {"安室奈美恵-with-SUPER-MONKEYS", "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n"},
        {"ひとつ屋根の下2", "2-u9tlzr9756bt3uc0v"},
        {"パフィーdeルンバ", "de-jg4avhby1noc0d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(punycodeEncode(c.input), c.expected) << c.input;
        EXPECT_EQ(punycodeDecode(c.expected), c.input) << c.expected;
    }
}

TEST(Punycode, RefusesMalformedInput) {
    // Overflow, bad digits, a cut-off number, a control character, nothing.
    for (const char* text : {"99999999999999999", "a-!", "a-b", "", "-", "zz"}) {
        EXPECT_EQ(punycodeDecode(text), std::nullopt) << text;
    }
    EXPECT_EQ(punycodeDecode("\x01-"), std::nullopt);
    EXPECT_EQ(punycodeEncode("\xE3\x81"), std::nullopt);  // cut UTF-8
}

}  // namespace
}  // namespace corvane
