/*
 * Tests how a page's character encoding is chosen and applied. declaredCharsetCode maps a charset
 * name to a charset constant, and metaCharsetCode finds the first usable meta declaration in a
 * body. convertPageBody weighs the Content-Type header, the meta declaration and byte detection to
 * pick a code, then converts the body to UTF-8 text. An expected code of 0 means no usable
 * declaration, so detection decides.
 */
#include "html/html_charset.h"

#include <gtest/gtest.h>

#include "common/charset.h"
#include "common/encoding.h"

namespace corvane {
namespace {

// Names are matched against a fixed list of aliases after surrounding blanks are trimmed. A near
// miss such as "utf-8x" gives 0 rather than the closest match.
TEST(DeclaredCharset, NamesAndCodes) {
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"Shift_JIS", charset::ShiftJis}, {"x-sjis", charset::ShiftJis},
        {" UTF-8 ", charset::Utf8},       {"utf8", charset::Utf8},
        {"ISO-2022-JP", charset::Jis},    {"x-euc-jp", charset::EucJp},
        {"unicodeFFFE", charset::Utf16Be}, {"utf-16", charset::Utf16Le},
        {"unicode", charset::Utf16Le},
        // Not in the table: detection decides.
        {"windows-31j", 0},               {"utf-8x", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(declaredCharsetCode(c.name), c.code) << c.name;
}

// Only quoted values count; an unquoted charset is passed over and the scan moves on to the next
// meta element. The element name must be followed by a space, and a '<' before the closing '>'
// ends the candidate.
TEST(MetaCharset, QuoteAndElementRules) {
    struct Case {
        const char* name;
        const char* body;
        int code;
    };
    const Case cases[] = {
        {"html5 form", R"(<meta charset="euc-jp">)", charset::EucJp},
        {"http-equiv form", R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; CHARSET=Shift_JIS">)",
         charset::ShiftJis},
        {"single quotes", "<meta charset='utf-8'>", charset::Utf8},
        {"self-closing", R"(<meta name="x" charset=utf-8/>)", charset::Utf8},
        {"unquoted is skipped", "<meta charset=euc-jp>", 0},
        {"unquoted skipped, next one used", "<meta charset=utf-8><meta charset=\"euc-jp\">",
         charset::EucJp},
        {"first declaration wins", R"(<meta charset="sjis"><meta charset="utf-8">)", charset::ShiftJis},
        {"no blank after meta", R"(<meta	charset="utf-8">)", 0},
        {"'<' before '>' is no element", R"(<meta charset="utf-8"<p>)", 0},
        {"unknown name", R"(<meta charset="koi8-r">)", 0},
        {"charset without '='", R"(<meta name="charset">)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(metaCharsetCode(c.body), c.code) << c.name;
}

// A header charset wins over the meta element, but only Shift_JIS and UTF-8 are read from the
// header. Without either, detection picks the code. A UTF-8 byte order mark is reported as Utf8Bom
// and stripped from the text.
TEST(ConvertPageBody, ChoosesCodeInOrderAndConverts) {
    const std::string page = "<html><head><meta charset=\"euc-jp\"><title>日本語のページ</title></head>"
                             "<body><p>こんにちは、世界。今日は良い天気ですね。</p></body></html>";
    // A Shift_JIS body with no meta element, made with fromUtf8 into CP932, so detection is the
    // only clue left.
    const std::string sjisNoMeta = fromUtf8("<p>こんにちは、世界。今日は良い天気ですね。</p>", "CP932");
    struct Case {
        const char* name;
        const char* contentType;
        std::string body;
        int code;
        std::string text;
    };
    const Case cases[] = {
        // The header beats the meta element.
        {"header utf-8 over meta", "text/html; charset=utf-8", page, charset::Utf8, page},
        {"header shift_jis over meta", "text/html; charset=Shift_JIS", fromUtf8(page, "CP932"),
         charset::ShiftJis, page},
        {"meta when header names none", "text/html", fromUtf8(page, "EUC-JP"), charset::EucJp, page},
        // Only the two names of the first rule count in the header.
        {"header euc-jp is not read", "text/html; charset=EUC-JP", sjisNoMeta, charset::ShiftJis,
         "<p>こんにちは、世界。今日は良い天気ですね。</p>"},
        {"unquoted meta falls back to detection", "text/html",
         fromUtf8("<meta charset=euc-jp><p>こんにちは、世界。今日は良い天気ですね。</p>", "CP932"),
         charset::ShiftJis, "<meta charset=euc-jp><p>こんにちは、世界。今日は良い天気ですね。</p>"},
        {"ascii", "", "<p>plain</p>", charset::Ascii, "<p>plain</p>"},
        {"utf-8 mark dropped", "", "\xEF\xBB\xBF<p>日本</p>", charset::Utf8Bom, "<p>日本</p>"},
        // A declaration readable byte by byte cannot describe UTF-16 bytes.
        {"utf-16 declared on utf-8 bytes", "", "<meta charset=\"utf-16\"><p>日本語</p>", charset::Utf16Le,
         "<meta charset=\"utf-16\"><p>日本語</p>"},
    };
    // Code and text are checked separately. In the utf-16 row the code follows the declaration,
    // yet the text comes back unchanged.
    for (const Case& c : cases) {
        ConvertedBody out = convertPageBody(c.contentType, c.body);
        EXPECT_EQ(out.code, c.code) << c.name;
        EXPECT_EQ(out.text, c.text) << c.name;
    }
}

}  // namespace
}  // namespace corvane
