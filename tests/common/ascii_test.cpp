#include "common/ascii.h"

#include <gtest/gtest.h>

#include <string>

#include "common/char_set.h"

namespace corvane {
namespace {

// Lowering goes a word at a time: every byte value, at every place in a
// word and in the tail, must come out as the one-byte rule says.
TEST(AsciiLowerCopy, LowersOnlyAsciiCapitalsWhereverTheyStand) {
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        for (std::size_t at = 0; at < 11; ++at) {
            std::string text(11, 'Q');
            text[at] = c;
            std::string expected(11, 'q');
            expected[at] = asciiLower(c);
            ASSERT_EQ(asciiLowerCopy(text), expected) << value << " at " << at;
        }
    }
    EXPECT_EQ(asciiLowerCopy("<A HREF=\"X.HTML\">日本</A>"), "<a href=\"x.html\">日本</a>");
}

TEST(CharSet, FindsFirstAndLastOfItsBytes) {
    constexpr CharSet separators("/\\");
    EXPECT_EQ(separators.findIn("http://h/a\\b"), 5u);
    EXPECT_EQ(separators.findIn("http://h/a\\b", 7), 8u);
    EXPECT_EQ(separators.findLastIn("http://h/a\\b"), 10u);
    EXPECT_EQ(separators.findIn("abc"), std::string_view::npos);
    EXPECT_EQ(separators.findLastIn(""), std::string_view::npos);
    constexpr CharSet breaks(std::string_view("\r\n\0", 3));
    EXPECT_EQ(breaks.findIn(std::string_view("ab\0c", 4)), 2u);
    EXPECT_FALSE(breaks.contains('\xFF'));
    EXPECT_TRUE(CharSet("\xFF").contains('\xFF'));
}

}  // namespace
}  // namespace corvane
