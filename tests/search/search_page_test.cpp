/*
 * Tests the HTML builders of the search page. searchHitHtml renders one hit as a list item and
 * searchPageHtml the whole page with its keyword options, query field, caption and result list;
 * the caption and status helpers format counts with thousands separators. Most checks make sure
 * crawled or typed text comes out escaped while the fixed markup stays, and that the word is
 * marked before escaping. The last test covers local file hits, whose paths get a fixed prefix and
 * percent-encoding, and the helpers that turn link targets back into paths, hints and help topics.
 */
#include "search/search_page.h"

#include <gtest/gtest.h>

#include <string>

#include "search/search_texts.h"

// The search page and its texts; nothing crawled or typed opens markup.
namespace corvane {
namespace {

// Overlapping occurrences count too, because each search restarts one byte after the previous
// match.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

SearchHit hit(std::string address, std::string title, std::string snippet) {
    // The information line's outer Font wrapper stays markup in the output; only what lies inside
    // it is escaped.
    return {std::move(address), std::move(title), " <Font color=\"slateblue\"> - 1.5KB -  </FONT>", std::move(snippet)};
}

TEST(SearchPage, EveryOccurrenceOfTheWordIsMarked) {
    // The word is marked with B in the title and with red FONT in the snippet; the snippet ends
    // with " </SPAN>... " and the address follows in green.
    const std::string item = searchHitHtml(hit("http://example.jp/a.html", "w and w", "w, w and w"), "w");
    EXPECT_EQ(item,
              "<LI><A href=\"http://example.jp/a.html\" style=\"font-size:120%;\"><B>w</B> and <B>w</B></A><BR>"
              "<SPAN id=\"SSR\"><FONT color=\"red\">w</FONT>, <FONT color=\"red\">w</FONT> and "
              "<FONT color=\"red\">w</FONT> </SPAN>... <BR><FONT color=\"green\">http://example.jp/a.html</FONT>"
              " <Font color=\"slateblue\"> - 1.5KB -  </FONT></LI><DIV align=\"right\"><A href=\"#top\">▲</A></DIV>");
}

TEST(SearchPage, CrawledAndTypedTextsStayText) {
    const SearchHit h{"http://example.jp/a.html?q=\"><script>x</script>", "<script>alert(1)</script> salt",
                      " <Font color=\"slateblue\"><b>1</b></FONT>", "a &lt; b <img src=x onerror=y> lt gt"};
    const std::string item = searchHitHtml(h, "lt");
    EXPECT_EQ(count(item, "<script"), 0u);
    EXPECT_EQ(count(item, "<img"), 0u);
    // Only the "lt" of "salt" is marked in the title; the "lt" inside the "&lt;" references that
    // escaping adds is left alone.
    EXPECT_NE(item.find(">&lt;script&gt;alert(1)&lt;/script&gt; sa<B>lt</B></A>"), std::string::npos) << item;
    // Marked before escaping: no reference that the escaping adds is split.
    EXPECT_NE(item.find("a &<FONT color=\"red\">lt</FONT>; b &lt;img"), std::string::npos) << item;
    // The address is escaped inside href, so a quote in it cannot close the attribute.
    EXPECT_NE(item.find("href=\"http://example.jp/a.html?q=&quot;&gt;&lt;script&gt;"), std::string::npos) << item;
    // The information line keeps its own markup only.
    EXPECT_NE(item.find(" <Font color=\"slateblue\">&lt;b&gt;1&lt;/b&gt;</FONT>"), std::string::npos) << item;
    // Without the slateblue wrapper, the whole information field is escaped.
    EXPECT_NE(searchHitHtml({"http://e/", "t", "<i>markup</i>", "s"}, "s").find("&lt;i&gt;markup&lt;/i&gt;</LI>"),
              std::string::npos);

    SearchResult r;
    r.word = "<b>\"&";
    r.hits.push_back(hit("http://example.jp/", "t", "x"));
    // The first argument is the word history: each entry becomes one OPTION whose value is the
    // escaped entry.
    const std::string page = searchPageHtml({"a\"><script>", "b&c"}, &r);
    EXPECT_EQ(count(page, "<script"), 0u);
    EXPECT_EQ(count(page, "<b>"), 0u);
    EXPECT_NE(page.find("<OPTION value=\"a&quot;&gt;&lt;script&gt;\"></OPTION>"), std::string::npos);
    EXPECT_NE(page.find("<OPTION value=\"b&amp;c\"></OPTION>"), std::string::npos);
    // In the query field's value the quote and ampersand are escaped as well, whereas the caption
    // below escapes only the angle brackets.
    EXPECT_NE(page.find(" value=\"&lt;b&gt;&quot;&amp;\">"), std::string::npos);
    EXPECT_NE(page.find("<FONT color=\"red\">&lt;b&gt;\"&</FONT> の検索結果"), std::string::npos);
}

TEST(SearchPage, CaptionsAndStatusTexts) {
    SearchResult r;
    r.word = "語";
    r.hits.resize(1234);
    // 1234 hits print as 1,234.
    EXPECT_EQ(searchCaptionHtml(r), "<FONT color=\"red\">語</FONT> の検索結果 <B>1,234</B>件<HR>");
    EXPECT_EQ(searchCaptionText(r), "語 の検索結果 1,234件");
    r.hits.resize(kMaxSearchHits);
    // With more set, the caption says the count was exceeded and gives kMaxSearchHits, 4,000, as
    // the display limit.
    r.more = true;
    EXPECT_EQ(searchCaptionHtml(r),
              "<FONT color=\"red\">語</FONT> の検索結果 <B>4,000</B>件超（最大4,000件まで表示）<HR>");
    EXPECT_EQ(searchCaptionText(r), "語 の検索結果 4,000件超（最大4,000件まで表示）");
    EXPECT_EQ(searchStatusText("語", 1500, false), "「語」を検索しています...(1,500件検出）");
    EXPECT_EQ(searchStatusText("語", 2, true), "「語」を検索しています...（2件検出）");
    EXPECT_EQ(searchRunningCaption("語"), "「語」を検索中 ...");
}

TEST(SearchPage, BeforeASearchTheAreasWait) {
    // With no result, the caption asks for a word and the result list holds only a non-breaking
    // space.
    const std::string page = searchPageHtml({});
    EXPECT_NE(page.find("<TR><TD id =\"cap\">検索する語を入れて下さい。</TD></TR>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<TR><TD><OL id=\"rslt\">&nbsp;</OL></TD></TR>\r\n"), std::string::npos);
    // The query field is empty.
    EXPECT_NE(page.find("list=\"keywords\">\r\n"), std::string::npos);
    // CR LF only.
    EXPECT_EQ(count(page, "\n"), count(page, "\r\n"));
    EXPECT_TRUE(page.starts_with("<HTML lang=\"ja\">\r\n<HEAD>\r\n"));
    EXPECT_TRUE(page.ends_with("</TD></TR></TABLE></BODY>\r\n</HTML>\r\n"));
    EXPECT_NE(page.find("action=\"" + std::string(searchtext::kFormAction) + "\""), std::string::npos);
}

TEST(SearchPage, LocalHitsAndTheHandlersTargets) {
    const std::string item = searchHitHtml(hit("/srv/site/a b#1?.html", "t", "s"), "s");
    // Space, # and ? are percent-encoded so that none of them ends the path part of the address;
    // localHitPath decodes them again.
    const std::string href = std::string(searchtext::kLocalHitPrefix) + "/srv/site/a%20b%231%3F.html";
    EXPECT_NE(item.find("href=\"" + href + "\""), std::string::npos) << item;
    EXPECT_EQ(localHitPath(href), "/srv/site/a b#1?.html");
    EXPECT_FALSE(localHitPath("http://example.jp/a.html"));
    // Local hits are shown as file addresses with the path decoded; the about:blank top and help
    // targets map to fixed hints, and other addresses are shown with their percent escapes
    // decoded.
    EXPECT_EQ(searchLinkHint(href), "file:///srv/site/a b#1?.html");
    EXPECT_EQ(searchLinkHint("about:blank#top"), searchtext::kTopHint);
    EXPECT_EQ(searchLinkHint("about:blank?help_search"), searchtext::kHelpHint);
    EXPECT_EQ(searchLinkHint("http://example.jp/help_search"), "http://example.jp/help_search");
    EXPECT_EQ(searchLinkHint("http://example.jp/%E6%97%A5.html"), "http://example.jp/日.html");
    // Only an about:blank?help_ target names a help topic, which is the text after "help_".
    EXPECT_EQ(searchHelpTopic("about:blank?help_limitation"), "limitation");
    EXPECT_FALSE(searchHelpTopic("http://example.jp/help_database.html"));
    EXPECT_TRUE(isSearchFormAction(std::string(searchtext::kFormAction) + "?query=x"));
    // The preview address gains a fragment that carries the word unencoded.
    EXPECT_EQ(searchPreviewAddress("http://example.jp/a.html", "語"), "http://example.jp/a.html#corvx_search=語");
}

}  // namespace
}  // namespace corvane
