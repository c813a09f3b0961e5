/*
 * Checks jsonStringLiteral, which wraps text in double quotes and escapes it so the literal cannot
 * close itself or a surrounding script element. Each row pairs an input with the exact literal
 * expected, covering quotes, control bytes, markup characters, the two line separators, invalid
 * UTF-8 and empty text.
 */
#include "common/json_string.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(JsonStringLiteral, NothingInTheTextCanEndTheLiteralOrTheScript) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Literals such as "a\xFF" "b" are split in two so that b is not read as part of the hex
    // escape. The explicit length 11 keeps the embedded zero byte and the trailing d, which a
    // plain C string would cut off.
    const Case cases[] = {
        {"plain and multi-byte text stays", "a b \xE6\x97\xA5", "\"a b \xE6\x97\xA5\""},
        {"quotes and backslashes", R"(say "x" \ 'y')", R"("say \"x\" \\ 'y'")"},
        {"line ends and other controls", std::string("a\r\nb\tc\x01\x1F\x7F\0d", 11),
         R"("a\r\nb\tc\u0001\u001F\u007F\u0000d")"},
        {"markup that would close or open a script element", "</script><!--&",
         R"("\u003C/script\u003E\u003C!--\u0026")"},
        {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", R"("a\u2028b\u2029")"},
        {"a byte that is not UTF-8", "a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
        {"empty", "", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonStringLiteral(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace corvane
