/*
 * Checks the page property report: writePageReport renders a PageReportData as a complete HTML
 * page, and pageReportDataFromBytes builds that data from raw page bytes, an address, a
 * Last-Modified value and a Content-Type value. Report output is compared whole or by exact
 * substring, so spacing, entity forms and even the "</B>" closing the file-size label are part of
 * what is pinned. Per-element values live in d.elements at the position of the element's name in
 * kReportElements, found with index(). Both functions take the current time as a parameter, here
 * the fixed kNow, so date output is repeatable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/encoding.h"
#include "views/page_report.h"

namespace corvane {
namespace {

using namespace std::chrono;
using Values = std::vector<ReportValue>;

// 2024-03-05 10:02:03 in Tokyo.
const TimePoint kNow = sys_days(year(2024) / March / 5) + hours(1) + minutes(2) + seconds(3);

// Every report is expected to begin with exactly these bytes.
constexpr std::string_view kHead =
    "<html><head><META http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">"
    "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">"
    "<title>ページプロパティ</title></head><body style=\"line-height:120%;margin:5%;font-size:15px;\">";

// Throws for a name that is not in kReportElements, so a misspelt element fails the test instead
// of indexing past the table.
std::size_t index(std::string_view name) {
    for (std::size_t i = 0; i < kReportElements.size(); ++i)
        if (kReportElements[i] == name) return i;
    throw std::logic_error("no such element");
}

bool contains(const std::string& hay, std::string_view needle) { return hay.find(needle) != std::string::npos; }

TEST(PageReport, DateIsInTheLocalZone) {
    // Dates print as month/day/year with nine hours added to UTC, so kNow's 01:02:03 UTC prints as
    // 10:02:03.
    EXPECT_EQ(reportDateTime(kNow), "03/05/2024 10:02:03");
    // 15:00 UTC on a year's last day plus nine hours is midnight, which rolls the day, month and
    // year over together.
    EXPECT_EQ(reportDateTime(sys_days(year(1999) / December / 31) + hours(15)), "01/01/2000 00:00:00");
}

TEST(PageReport, WritesEveryPartInOrder) {
    PageReportData d;
    d.title = "T";
    d.address = "http://h/";
    d.frames = {"[top] http://h/a.html"};
    d.lastModified = "01/02/2020 03:04:05";
    d.charset = "shift_jis";
    // 1234567 is written grouped as "1,234,567" with the bytes suffix.
    d.fileSize = 1234567;
    // The body holds "ab", so the character count row reads 2.
    d.source = "<head></head><body>ab</body>";
    d.scripts = 2;
    d.styleSheets = 1;
    d.cookie = "k=v";
    d.metaDescription = "d";
    // Three H1 values give rowspan=3. Only the alt value gets the red marker, and the empty value
    // still writes an empty cell. Element rows follow kReportElements order, so H1 precedes EM.
    d.elements[index("H1")] = {{"x", false}, {"alt", true}, {"", false}};
    d.elements[index("EM")] = {{"e", false}};
    const std::string expected =
        std::string(kHead) +
        "<ul><li><b>タイトル</b><br>T</li><li><b>URL</b><br>http://h/</li>"
        "<li><b>画面を構成するページ</b><ol><li><a href=\"http://h/a.html\">[top] http://h/a.html</a></li></ol></li>"
        "<li><b>最終更新日</b> 01/02/2020 03:04:05</li>"
        "<li><b>文字コード</b> shift_jis</li>"
        "<li><b>ファイルサイズ</B> 1,234,567バイト</li>"
        "<li><b>本文の文字数</b> 2<br><span style=\"font-size:90%\">※半角・全角スペース、改行コードを除外。全角文字は１字として計算</span></li>"
        "<li><b>スクリプト数</b> 2</li><li><b>スタイルシート数</b> 1</li>"
        "<li><b>クッキーへの書き込み</b><br>k=v</li>"
        "</ul><table border=1 cellspacing=0 cellpadding=5 style=\"font-size: 15px;\">"
        "<tr><td>META description</td><td>d</td></tr>"
        "<tr><td rowspan=3>H1要素</td><td>x</td></tr>"
        "<tr><td><font color=\"red\">[ALT属性]</font> alt</td></tr>"
        "<tr><td></td></tr>"
        "<tr><td rowspan=1>EM要素</td><td>e</td></tr>"
        "</table></body></html>";
    EXPECT_EQ(writePageReport(d, kNow), expected);
}

TEST(PageReport, LeavesOutWhatIsNotKnown) {
    PageReportData d;
    // Only the date is set. fileSize left at its default prints as unknown, while unset frames,
    // cookie, meta values and elements leave no row at all.
    d.lastModified = "01/02/2020 03:04:05";
    // A source with no body element yields no character count row, unlike a body that simply has
    // no text.
    d.source = "<p>no body element</p>";
    const std::string html = writePageReport(d, kNow);
    EXPECT_TRUE(contains(html, "<li><b>ファイルサイズ</B> (不明)</li>"));
    for (std::string_view absent :
         {"画面を構成するページ", "本文の文字数", "クッキー", "META description", "META keywords", "要素", "rowspan"})
        EXPECT_FALSE(contains(html, absent)) << absent;
    // The element table is still opened and closed when it is empty.
    EXPECT_TRUE(html.ends_with("<table border=1 cellspacing=0 cellpadding=5 style=\"font-size: 15px;\">"
                               "</table></body></html>"));
    // A body without text still has a count.
    d.source = "<body></body>";
    EXPECT_TRUE(contains(writePageReport(d, kNow), "<li><b>本文の文字数</b> 0<br>"));
}

TEST(PageReport, DateOfTheCurrentMinuteIsUnknown) {
    // A value that agrees with kNow down to the minute prints as unknown with two leading spaces.
    // "10:02" without seconds counts as that minute, "10:0" does not, and 10:03:00 and the same
    // time a day earlier are both written as given.
    const std::pair<std::string, bool> cases[] = {
        {reportDateTime(kNow), true},
        {reportDateTime(kNow + seconds(50)), true},  // 10:02:53
        {"03/05/2024 10:02", true},
        {reportDateTime(kNow + seconds(57)), false},  // 10:03:00
        {reportDateTime(kNow - hours(24)), false},
        {"03/05/2024 10:0", false},
        {"", false},
    };
    for (const auto& [text, unknown] : cases) {
        PageReportData d;
        d.lastModified = text;
        const std::string html = writePageReport(d, kNow);
        // Known values, including the empty one, are written unchanged after a single space.
        const std::string item = "<li><b>最終更新日</b> " + (unknown ? std::string("  (不明)") : text) + "</li>";
        EXPECT_TRUE(contains(html, item)) << text;
    }
}

TEST(PageReport, CrawledTextsAreEscaped) {
    // The escaped form fixes the mapping: < and > become &lt; and &gt;, & becomes &amp;, the
    // double quote becomes &quot; and the apostrophe becomes &#39;.
    constexpr std::string_view kHostile = "<script>x('&\"')</script>";
    constexpr std::string_view kEscaped = "&lt;script&gt;x(&#39;&amp;&quot;&#39;)&lt;/script&gt;";
    using Set = void (*)(PageReportData&, std::string);
    const std::pair<const char*, Set> fields[] = {
        {"title", [](PageReportData& d, std::string s) { d.title = s; }},
        {"address", [](PageReportData& d, std::string s) { d.address = s; }},
        {"frame", [](PageReportData& d, std::string s) { d.frames = {s}; }},
        {"date", [](PageReportData& d, std::string s) { d.lastModified = s; }},
        {"charset", [](PageReportData& d, std::string s) { d.charset = s; }},
        {"cookie", [](PageReportData& d, std::string s) { d.cookie = s; }},
        {"description", [](PageReportData& d, std::string s) { d.metaDescription = s; }},
        {"keywords", [](PageReportData& d, std::string s) { d.metaKeywords = s; }},
        {"value", [](PageReportData& d, std::string s) { d.elements[index("B")] = {{"a", false}, {s, false}}; }},
        {"alt", [](PageReportData& d, std::string s) { d.elements[index("H3")] = {{s, true}}; }},
    };
    // Each field is set alone in fresh data, so a pass proves that field's own escaping and not
    // another's.
    for (const auto& [name, set] : fields) {
        PageReportData d;
        set(d, std::string(kHostile));
        const std::string html = writePageReport(d, kNow);
        EXPECT_FALSE(contains(html, "<script>")) << name;
        EXPECT_TRUE(contains(html, kEscaped)) << name;
    }
}

TEST(PageReport, AltMarkerOnlyBeforeAnAltText) {
    PageReportData d;
    // The red marker precedes only an alt value with text. The empty alt value gets a plain empty
    // cell, and "<1>" is escaped.
    d.elements[index("H2")] = {{"画像 <1>", true}, {"", true}, {"text", false}};
    const std::string html = writePageReport(d, kNow);
    EXPECT_TRUE(contains(html, "<tr><td rowspan=3>H2要素</td><td><font color=\"red\">[ALT属性]</font> 画像 &lt;1&gt;"
                               "</td></tr><tr><td></td></tr><tr><td>text</td></tr>"));
}

TEST(BodyCharacterCount, Rules) {
    // Worked counts: "x<<y>z" is x, the text "&lt;" (four characters), the removed tag "<y>", then
    // z, giving 6. "a<b<c>d>e" also keeps a lone ">" as one character, giving 9. "&amp;nbsp;"
    // decodes to "&nbsp;" and stops there, counting 6, while a real "&nbsp;", even one joined up
    // by removing a tag, counts nothing. Each code point counts one, so ｱｲ plus an emoji is 3.
    // nullopt means no body tag was found.
    const std::pair<std::string, std::optional<std::size_t>> cases[] = {
        {"", std::nullopt},
        {"<html><p>no body</p></html>", std::nullopt},
        {"before<BODY class=x>ab", 2},
        {"<body></body>", 0},
        // Blanks, LF, CR and U+3000 go; a tab stays.
        {"<body>a b\r\nc\t", 4},
        {"<body>日本\u3000語", 3},
        {"<body>ｱｲ\U0001F600", 3},
        // A "<" that meets another "<" first is text, written "&lt;".
        {"<body>x<<y>z", 6},
        {"<body>a<b<c>d>e", 9},
        // A tag that never closes takes the rest; a lone ">" is text.
        {"<body>a<unfinished", 1},
        {"<body>a>b", 3},
        // Entities one after another: "&amp;gt;" ends as ">", "&lt;" stays.
        {"<body>&amp;gt;&nbsp;&quot;&lt;", 6},
        {"<body>&amp;nbsp;", 6},
        // Tags go before entities are read.
        {"<body>&nb<i>sp;x", 1},
    };
    for (const auto& [source, count] : cases) EXPECT_EQ(countBodyCharacters(source), count) << source;
}

TEST(BodyCharacterCount, StopsAtTenMillionCodePage932Bytes) {
    constexpr std::size_t kBound = 10'000'000;
    // Builds "<body>" followed by n copies of unit, reserving space first because some cases reach
    // ten million units.
    const auto repeat = [](std::string_view unit, std::size_t n) {
        std::string s = "<body>";
        s.reserve(s.size() + unit.size() * n);
        for (std::size_t i = 0; i < n; ++i) s += unit;
        return s;
    };
    // Counting stops at the longest prefix that fits in ten million code page 932 bytes. "あ" is
    // two bytes, so bound/2 + 1 copies count bound/2. After bound - 1 single-byte letters only one
    // byte is left, which is too few for "あ".
    const std::pair<std::string, std::size_t> cases[] = {
        {repeat("a", kBound + 1), kBound},
        {repeat("あ", kBound / 2 + 1), kBound / 2},
        // Half-width katakana is one byte in code page 932, three in UTF-8.
        {repeat("ｱ", kBound + 1), kBound},
        // A double-byte character that would cross the bound is left out.
        {repeat("a", kBound - 1) + "あ", kBound - 1},
        // Blanks are gone before the bound is measured.
        {repeat("a ", kBound + 1), kBound},
    };
    // Only the first ten characters of the huge source go into a failure message.
    for (const auto& [source, count] : cases) EXPECT_EQ(countBodyCharacters(source), count) << source.substr(0, 10);
}

TEST(PageReportFromBytes, CharacterSetAndConversion) {
    const std::string page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\">"
                             "<title>日本語のページ</title></head><body>本文</body></html>";
    // The lambda returns std::string by value, so the reference that replace gives back is copied
    // before p is destroyed.
    const auto declaring = [&](std::string_view name) {
        std::string p = page;
        return p.replace(p.find("%s"), 2, name);
    };
    struct Case {
        std::string bytes;
        std::string contentType;
        std::string charset;
    };
    // Reported names are lowercase even when the header says "UTF-8". The parameter name matches
    // regardless of case, and quotes around the value are removed.
    const Case cases[] = {
        {declaring("utf-8"), "text/html", "utf-8"},
        {fromUtf8(declaring("shift_jis"), "CP932"), "text/html", "shift_jis"},
        {fromUtf8(declaring("euc-jp"), "EUC-JP"), "", "euc-jp"},
        // The header's charset goes before the page's own.
        {declaring("shift_jis"), "text/html; charset=UTF-8", "utf-8"},
        {declaring("shift_jis"), "text/html; Charset=\"utf-8\"", "utf-8"},
        // One it does not know leaves the page to decide.
        {fromUtf8(declaring("shift_jis"), "CP932"), "text/html; charset=x-unknown", "shift_jis"},
    };
    for (const Case& c : cases) {
        // Every case must decode to the same UTF-8 title and body, so choosing the wrong charset
        // shows up as a garbled title.
        const PageReportData d = pageReportDataFromBytes(c.bytes, "http://h/", "", c.contentType, kNow);
        EXPECT_EQ(d.charset, c.charset) << c.contentType << " " << c.charset;
        EXPECT_EQ(d.title, "日本語のページ") << c.charset;
        EXPECT_TRUE(contains(d.source, "<body>本文</body>")) << c.charset;
        // fileSize counts the raw input bytes, before any conversion to UTF-8.
        EXPECT_EQ(d.fileSize, c.bytes.size());
    }
}

TEST(PageReportFromBytes, TitleIsReadAsText) {
    // Line breaks, runs of spaces and &nbsp; collapse to single spaces, and both ends are trimmed.
    // Hex and decimal character references decode too.
    const auto d = pageReportDataFromBytes("<title>\r\n A &amp; B &lt;&#x65E5;&#26412;&gt;&nbsp;  C </title>", "x", "",
                                           "", kNow);
    EXPECT_EQ(d.title, "A & B <日本> C");
}

TEST(PageReportFromBytes, ElementTexts) {
    const std::string page =
        "<html><head><title>t</title>"
        "<script>document.write('<h1>no</h1><b>no</b>')</script><style>b:after{content:'<b>'}</style></head><body>\n"
        "<h1> Top &amp;\n  <small>news</small>\n</h1>"
        "<h1><img src=\"a.png\" alt=\"Logo &amp; mark\"></h1>"
        "<H1><img src=\"b.png\" alt=\"\"><img alt=\"second\"></H1>"
        "<h1 class=\"empty\"></h1>"
        "<h2>open<h3>next</h3>"
        "<!-- <h4>commented</h4> -->"
        "<b>bold <b>inner</b> tail</b>"
        "<br><body><big>big</big><i>it</i><img alt=\"not i\"><iframe></iframe><blockquote>q</blockquote>"
        "<strong title=\"a>b\">s1</strong><em>e1</em><STRONG>S2</STRONG>"
        "<h5>text<img alt=\"ignored\"></h5>"
        "<h6>six</h6></body></html>";
    // Script, style and comment contents yield nothing, so H4 is empty. Nested markup is dropped
    // and whitespace collapses, giving "Top & news". An element with no text takes its first
    // image's alt with fromAlt set. An empty first alt gives an unflagged "" and the second image
    // is not read. Alt is ignored when the element has text (H5). An unclosed h2 ends where h3
    // opens. A nested b yields the outer text first, then the inner one. A quoted ">" does not end
    // a tag, and <i> is not confused with img or iframe.
    const PageReportData d = pageReportDataFromBytes(page, "http://h/", "", "text/html; charset=utf-8", kNow);
    const std::pair<std::string_view, Values> expected[] = {
        {"H1", {{"Top & news", false}, {"Logo & mark", true}, {"", false}, {"", false}}},
        {"H2", {{"open", false}}},
        {"H3", {{"next", false}}},
        {"H4", {}},
        {"H5", {{"text", false}}},
        {"H6", {{"six", false}}},
        {"STRONG", {{"s1", false}, {"S2", false}}},
        {"EM", {{"e1", false}}},
        {"B", {{"bold inner tail", false}, {"inner", false}}},
        {"I", {{"it", false}}},
        {"BIG", {{"big", false}}},
    };
    for (const auto& [name, values] : expected) {
        const Values& got = d.elements[index(name)];
        // ASSERT stops checking this element before the loop can index past a shorter result.
        ASSERT_EQ(got.size(), values.size()) << name;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(got[i].text, values[i].text) << name << " " << i;
            EXPECT_EQ(got[i].fromAlt, values[i].fromAlt) << name << " " << i;
        }
    }
}

TEST(PageReportFromBytes, ScriptsAndStyleSheets) {
    const std::string page =
        "<head><script src=\"a.js\"></script><SCRIPT>var t = '<script>';</SCRIPT>"
        "<!-- <script></script><style></style> -->"
        "<style>p{}</style><link rel=\"stylesheet\" href=\"a.css\"><LINK REL=\"Alternate StyleSheet\" href=\"b.css\">"
        "<link rel=\"icon\" href=\"c.ico\"><link rel=\"stylesheets\" href=\"d.css\"><link href=\"stylesheet\">"
        "</head><body><p>script style</p></body>";
    const PageReportData d = pageReportDataFromBytes(page, "http://h/", "", "", kNow);
    // Two script elements count. The '<script>' inside a script's text, the tags inside the
    // comment and the words in the body text do not.
    EXPECT_EQ(d.scripts, 2u);
    // <style> plus two stylesheet links make 3. rel is matched as a case-insensitive word, so
    // "Alternate StyleSheet" counts, but "stylesheets", "icon" and an href of "stylesheet" do not.
    EXPECT_EQ(d.styleSheets, 3u);
}

TEST(PageReportFromBytes, MetaDescriptionAndKeywords) {
    const PageReportData d = pageReportDataFromBytes(
        "<meta property=\"og:description\" content=\"og\"><meta content=\"first &amp; best\" name=\"Description\">"
        "<meta name=\"description\" content=\"second\"><meta name=\"keywords\">",
        "http://h/", "", "", kNow);
    // The name attribute matches regardless of case and attribute order. og:description, given as
    // a property, is skipped. Of the two descriptions the first wins, with its entities decoded.
    EXPECT_EQ(d.metaDescription, "first & best");
    // Present without content: its row is written, empty.
    EXPECT_EQ(d.metaKeywords, "");
    const PageReportData none = pageReportDataFromBytes("<meta name=\"author\" content=\"a\"><body>x</body>",
                                                        "http://h/", "", "", kNow);
    // With no matching meta tag both optionals stay empty, unlike a tag that is present but has no
    // content.
    EXPECT_FALSE(none.metaDescription);
    EXPECT_FALSE(none.metaKeywords);
}

TEST(PageReportFromBytes, LastModifiedOrNow) {
    const std::pair<std::string_view, std::string> cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", "11/06/1994 17:49:37"},
        {"", reportDateTime(kNow)},
        {"yesterday", reportDateTime(kNow)},
        {"Sun, 31 Feb 1994 08:49:37 GMT", reportDateTime(kNow)},
    };
    // A valid HTTP date is shown nine hours ahead, so 08:49:37 GMT becomes 17:49:37. Empty,
    // unparsable or impossible values, such as day 31 in February, fall back to kNow.
    for (const auto& [header, text] : cases)
        EXPECT_EQ(pageReportDataFromBytes("<body>x</body>", "http://h/", header, "", kNow).lastModified, text)
            << header;
}

TEST(PageReportFromBytes, FramesOfAFrameset) {
    const auto framesOf = [](std::string_view page) {
        return pageReportDataFromBytes(page, "http://example.jp/dir/index.html", "", "", kNow).frames;
    };
    // Each frame is written as "[name] address", with src resolved against the page address,
    // including a root-relative src. A frame without src is dropped, and an unquoted name still
    // works.
    EXPECT_EQ(framesOf("<frameset cols=\"20%,*\"><frame name=\"menu\" src=\"menu.html\">"
                       "<FRAME src=\"/top/main.html\" name=main><frame name=\"blank\"></frameset>"),
              (std::vector<std::string>{"[menu] http://example.jp/dir/menu.html",
                                        "[main] http://example.jp/top/main.html"}));
    // An iframe inside a body is not treated as a frame.
    EXPECT_TRUE(framesOf("<body><iframe name=\"f\" src=\"f.html\"></iframe></body>").empty());
}

}  // namespace
}  // namespace corvane
