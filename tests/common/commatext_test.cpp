#include "common/commatext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using List = std::vector<std::string>;

TEST(CommaText, JoinQuotesOnlyWhatNeedsIt) {
    struct Case {
        List values;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"", ""}, ","},
        {{"a", ""}, "a,"},
        {{"", "a"}, ",a"},
        {{"a", "b", "c"}, "a,b,c"},
        {{"a b"}, "\"a b\""},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"\x01"}, "\"\x01\""},
        {{"日本語", "表示"}, "日本語,表示"},
        {{"、"}, "、"},  // bytes E3 80 81: high bytes are no control characters
        {{"http://example.com/a?b=1&c=2"}, "http://example.com/a?b=1&c=2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joinCommaText(c.values), c.text) << c.text;
    }
}

TEST(CommaText, SplitReadsValuesAndSeparators) {
    struct Case {
        std::string text;
        List values;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a", {"a"}},
        {" a , b ", {"a", "b"}},
        {"a,b,,c", {"a", "b", "", "c"}},
        {",a", {"", "a"}},
        {",", {"", ""}},
        {",,", {"", "", ""}},
        {"a,", {"a", ""}},
        // The comma is not the last byte, so no empty value follows it.
        {"a, ", {"a"}},
        // A blank ends an unquoted value; the rest is the next value.
        {"a b", {"a", "b"}},
        {"a\tb\r\nc", {"a", "b", "c"}},
        {"\"\"", {""}},
        {"\"a,b\" , c", {"a,b", "c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"\"\"\"", {"\""}},
        {"\" lead and trail \"", {" lead and trail "}},
        // Text right after a closing quote starts a value of its own.
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"\"ab\" cd", {"ab", "cd"}},
        // An unterminated quote runs to the end.
        {"\"abc, def", {"abc, def"}},
        {"日本,語 表示", {"日本", "語", "表示"}},
        {"\xe3\x80\x81,\xa0\xff", {"\xe3\x80\x81", "\xa0\xff"}},
        // NUL inside the text is a blank, not the end of it.
        {std::string("a\0b", 3), {"a", "b"}},
        {std::string("\0", 1), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitCommaText(c.text), c.values) << c.text;
    }
}

TEST(CommaText, RoundTripsAnyList) {
    const List pieces = {
        "", " ", "\"", ",", "a", "日本語", "\x01", "a b\"c,d", "\"\"", " x ", "、", std::string("\0", 1),
    };
    // Every list of up to three of these pieces.
    std::vector<List> lists = {{}};
    for (int length = 1; length <= 3; ++length) {
        std::vector<List> longer;
        for (const auto& l : lists) {
            if (static_cast<int>(l.size()) != length - 1) continue;
            for (const auto& p : pieces) {
                List next = l;
                next.push_back(p);
                longer.push_back(std::move(next));
            }
        }
        lists.insert(lists.end(), longer.begin(), longer.end());
    }
    ASSERT_EQ(lists.size(), 1u + 12u + 144u + 1728u);
    for (const auto& l : lists) {
        const std::string text = joinCommaText(l);
        EXPECT_EQ(splitCommaText(text), l) << text;
    }
}

}  // namespace
}  // namespace corvane
