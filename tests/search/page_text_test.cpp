#include "search/page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/encoding.h"
#include "search/record_fields.h"

// The text and the short fields a page gives its search record.
namespace corvane {
namespace {

TEST(SearchPageText, MarkupGoesTheWayTheRecordsHaveIt) {
    const struct {
        std::string body;
        std::string text;
    } cases[] = {
        // From the first "<body" on, whatever its case; the head stays out.
        {"<title>見出し</title><BODY class=x><p>本文</p></BODY>", "本文"},
        // Without one the whole body counts, the title's text too.
        {"<title>T</title><p>a</p>", "Ta"},
        // A "<" that another "<" follows before any ">" is text.
        {"<body>1 << 2 <b>x</b>", "1 &lt;&lt; 2 x"},
        // A tag that never closes takes the rest.
        {"<body>kept<b never", "kept"},
        // The four entities, one after the other; "&lt;" stays for the page.
        {"<body>a&nbsp;b&amp;c&quot;&gt;&amp;gt;&lt;", "a b&c\">>&lt;"},
        // Line breaks stay where the page had them.
        {"<body><p>one</p>\r\n<p>two</p>", "one\r\ntwo"},
    };
    for (const auto& c : cases) EXPECT_EQ(searchPageText(c.body, "text/html#%10"), c.text) << c.body;
}

TEST(SearchPageText, TheStoredCodeConvertsAndAnUndecidedOneDetects) {
    const std::string japanese = "<body>日本語のページです。漢字とかなを含みます。</body>";
    const std::string text = "日本語のページです。漢字とかなを含みます。";
    const std::string sjis = fromUtf8(japanese, "CP932");
    const std::string euc = fromUtf8(japanese, "EUC-JP");
    const struct {
        std::string body;
        std::string type;
    } cases[] = {
        {sjis, "text/html#%5"},
        // "20" and no code at all: not determined, so the bytes decide.
        {euc, "text/html#%20"},
        {euc, "text/html"},
        // 0 and 1 name no conversion.
        {euc, "text/html#%1"},
        {sjis, "text/html#%0"},
        // UTF-16 shows its "<body" only once decoded.
        {"\xFF\xFE" + fromUtf8(japanese, "UTF-16LE"), "text/html#%7"},
    };
    for (const auto& c : cases) EXPECT_EQ(searchPageText(c.body, c.type), text) << c.type;
    EXPECT_EQ(storedCharsetCode("text/html; charset=x#%12"), 12);
    EXPECT_FALSE(storedCharsetCode("text/html"));
    EXPECT_FALSE(storedCharsetCode("text/html#%"));
}

TEST(SearchRecordFields, SizeTexts) {
    const struct {
        std::string size;
        std::string text;
    } cases[] = {
        {"500", ""},
        {"1023", ""},
        {"1024", " - 1KB - "},
        {"1536", " - 1.5KB - "},
        // 1.1650390625: four decimals first (1.1650), then two, halves to even.
        {"1193", " - 1.16KB - "},
        {"1048575", " - 1024KB - "},
        {"1048576", " -1MB- "},
        {"1572864", " -1.5MB- "},
        {"??", ""},
        {"", ""},
        {"12a", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(searchSizeText(c.size), c.text) << c.size;
}

TEST(SearchRecordFields, DateTextsAndTheInformationLine) {
    // Day 45000 is 2023-03-15 (TZ=Asia/Tokyo for the tests).
    EXPECT_EQ(searchDateText("*45000.5"), "2023/03/15 12:00:00");
    EXPECT_EQ(searchDateText("*abc"), "");
    EXPECT_EQ(searchDateText("$0123456789abcdef"), "");
    EXPECT_EQ(searchDateText("??"), "??");
    EXPECT_EQ(searchDateText("2024/01/02 03:04:05"), "2024/01/02 03:04:05");

    PageEntry page;
    page.size = "1536";
    page.date = "$digest";
    EXPECT_EQ(searchInformationLine(page), " <Font color=\"slateblue\"> - 1.5KB -  </FONT>");
    page.size = "??";
    page.date = "2024/01/02 03:04:05";
    EXPECT_EQ(searchInformationLine(page), " <Font color=\"slateblue\"> 2024/01/02 03:04:05</FONT>");
    EXPECT_EQ(searchRecordAddress("http://h/d/[default]"), "http://h/d/");
    EXPECT_EQ(searchRecordAddress("http://h/d/[default]?x"), "http://h/d/");
    EXPECT_EQ(searchRecordAddress("http://h/a.html"), "http://h/a.html");
}

}  // namespace
}  // namespace corvane
