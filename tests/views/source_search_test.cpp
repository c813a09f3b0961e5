/*
 * Tests the source view's link search: searchInSource finds where a resolved link address is
 * written in page or style sheet text, nextLinkValue steps through link attribute values,
 * linkTokenAt picks the token under a position, linkForToken maps a token to an address the site
 * data knows, and metadataSourceRange selects the element a metadata pop-up refers to. Results are
 * byte ranges into the UTF-8 text. SourceSearchState carries lastTarget and position between
 * calls, so repeat searches and stepping depend on reusing one state object.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sitedata/site_model.h"
#include "views/source_search.h"

using namespace corvane;

namespace {

constexpr std::string_view kPage = "http://example.jp/dir/page.html";
constexpr std::string_view kSheet = "http://example.jp/css/site.css";

// The selected text, or "-" for no hit, so a failure shows what was taken.
std::string selected(std::string_view text, const std::optional<SourceRange>& r) {
    // end is one past the last byte, so end - begin is the length; begin 9 and end 19 select 10
    // bytes.
    return r ? std::string(text.substr(r->begin, r->end - r->begin)) : "-";
}

// A fresh SourceSearchState each call, so only the first hit is seen; "index.html" is the folder
// index name, which is how "sub/" matches the local address ending in sub/index.html.
std::string searchOnce(std::string_view text, std::string_view entry, std::string_view base = kPage) {
    SourceSearchState state;
    return selected(text, searchInSource(text, entry, base, "index.html", state));
}

struct SearchCase {
    const char* name;
    std::string_view text;
    std::string_view entry;
    std::string_view base;
    std::string_view expected;  // the selected text, "-" for none
};

TEST(SearchInSource, AttributeValues) {
    const SearchCase cases[] = {
        {"relative href", R"(<a href="other.html">x</a>)", "http://example.jp/dir/other.html", kPage, "other.html"},
        {"single quotes", "<img src='../img/a.png'>", "http://example.jp/img/a.png", kPage, "../img/a.png"},
        {"unquoted up to >", "<img src=b.png>", "http://example.jp/dir/b.png", kPage, "b.png"},
        {"unquoted up to blank", "<img src=b.png alt=x>", "http://example.jp/dir/b.png", kPage, "b.png"},
        {"upper case, blanks and a line break around =", "<A HREF\r\n = \"c.html\">", "http://example.jp/dir/c.html",
         kPage, "c.html"},
        {"data attribute", R"(<object data="m.swf"></object>)", "http://example.jp/dir/m.swf", kPage, "m.swf"},
        {"fragment compared raw", R"(<a href="#top">up</a>)", "#top", kPage, "#top"},
        {"local folder gets the index", R"(<a href="sub/">)", "/home/u/site/sub/index.html", "/home/u/site/p.html",
         "sub/"},
        {"name inside another quoted value", R"(<a title="href=x.html" href="y.html">)",
         "http://example.jp/dir/x.html", kPage, "-"},
        {"name in the text, not in a tag", R"(<p>href="x.html"</p>)", "http://example.jp/dir/x.html", kPage, "-"},
        {"name without =", R"(<a href title="x.html">)", "http://example.jp/dir/x.html", kPage, "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(searchOnce(c.text, c.entry, c.base), c.expected) << c.name;
}

// text.find gives a byte offset, and each Japanese character before the link takes three UTF-8
// bytes, so a character index would come out smaller and fail.
TEST(SearchInSource, OffsetsAreBytesOfTheUtf8Text) {
    const std::string text = "<p>日本語のページ</p>\n<a href=\"a.html\">リンク</a>";
    SourceSearchState state;
    const auto r = searchInSource(text, "http://example.jp/dir/a.html", kPage, "index.html", state);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->begin, text.find("a.html"));
    EXPECT_EQ(r->end, r->begin + 6);
}

// Repeating the same entry resumes after the last hit; a different entry, or running past the last
// hit, starts again from the top.
TEST(SearchInSource, SameEntryGoesOnAnotherStartsAtTheTop) {
    const std::string text =
        R"(<a href="a.html">1</a><a href="b.html">2</a><a href="a.html">3</a>)";
    const std::size_t first = text.find("a.html"), second = text.rfind("a.html"), b = text.find("b.html");
    const std::string a = "http://example.jp/dir/a.html";
    SourceSearchState state;
    auto search = [&](std::string_view entry) {
        auto r = searchInSource(text, entry, kPage, "index.html", state);
        return r ? std::optional<std::size_t>(r->begin) : std::nullopt;
    };
    EXPECT_EQ(search(a), first);
    EXPECT_EQ(search(a), second);
    // Past the last one: no hit, and the search forgets where it was.
    EXPECT_EQ(search(a), std::nullopt);
    // Running off the end clears both fields of the state, which is why the next search for a
    // finds the first a again.
    EXPECT_EQ(state.lastTarget, "");
    EXPECT_EQ(state.position, 0u);
    EXPECT_EQ(search(a), first);
    EXPECT_EQ(search("http://example.jp/dir/b.html"), b);
    // Back to the first entry: from the top, though b lies before the second a.
    EXPECT_EQ(search(a), first);
}

// When no attribute value resolves to the entry, the entry is matched as written against the text
// with escapes undone, but only inside tags and inside script or style elements; character
// references, percent escapes and letter case may differ, and the selection spans the text as
// written.
TEST(SearchInSource, EscapedTextFallback) {
    const std::string_view entry = "http://example.jp/q.php?a=1&b=2";
    const SearchCase cases[] = {
        {"&amp; in a tag", R"(<a href="http://example.jp/q.php?a=1&amp;b=2">x</a>)", entry, kPage,
         "http://example.jp/q.php?a=1&amp;b=2"},
        {"case does not matter", R"(<a href="HTTP://EXAMPLE.JP/q.php?a=1&AMP;b=2">)", entry, kPage,
         "HTTP://EXAMPLE.JP/q.php?a=1&AMP;b=2"},
        {"in a script element", "<script>\nvar u = 'http://example.jp/q.php?a=1&amp;b=2';\n</script>", entry, kPage,
         "http://example.jp/q.php?a=1&amp;b=2"},
        {"in a style element", "<STYLE>/* http://example.jp/q.php?a=1&amp;b=2 */</STYLE>", entry, kPage,
         "http://example.jp/q.php?a=1&amp;b=2"},
        {"in the text only", "<p>http://example.jp/q.php?a=1&amp;b=2</p>", entry, kPage, "-"},
        {"after a closed script", "<script></script><p>http://example.jp/q.php?a=1&amp;b=2</p>", entry, kPage, "-"},
        {"the text written with escapes", R"(<a href="http://example.jp/%71.php?a=1&amp;b=2">)", entry, kPage,
         "http://example.jp/%71.php?a=1&amp;b=2"},
        {"blank and tilde escaped", R"(<a title="http://example.jp/&tilde;u/a&nbsp;b">)",
         "http://example.jp/~u/a%20b", kPage, "http://example.jp/&tilde;u/a&nbsp;b"},
    };
    for (const auto& c : cases) EXPECT_EQ(searchOnce(c.text, c.entry, c.base), c.expected) << c.name;
}

TEST(SearchInSource, EscapesBeforeTheHitDoNotShiftIt) {
    // Each "%XX" before the hit is one byte in the decoded copy but three here.
    const std::string text =
        "<p>%E6%97%A5%E6%9C%AC</p>\n<a title=\"x\" href=\"http://example.jp/q.php?a=1&amp;b=2\">x</a>";
    SourceSearchState state;
    const auto r = searchInSource(text, "http://example.jp/q.php?a=1&b=2", kPage, "index.html", state);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->begin, text.find("http://"));
    EXPECT_EQ(selected(text, r), "http://example.jp/q.php?a=1&amp;b=2");
}

// With the style sheet address as base, only @import values and url() values inside a rule block
// count, including a last block left unclosed; a url() in a comment between blocks and HTML
// attribute syntax are not matched.
TEST(SearchInSource, StyleSheets) {
    const SearchCase cases[] = {
        {"@import url() with quotes", "@import url( \"a.css\" );\nbody{}", "http://example.jp/css/a.css", kSheet,
         "a.css"},
        {"@import with double quotes", "@import \"b.css\" screen;", "http://example.jp/css/b.css", kSheet, "b.css"},
        {"@import with single quotes", "@IMPORT 'c.css';", "http://example.jp/css/c.css", kSheet, "c.css"},
        {"url() in a rule block", "p { background: url( 'img/x.png' ) }", "http://example.jp/css/img/x.png", kSheet,
         "img/x.png"},
        {"url() in the last block", "a{color:red}\np{background:url(../y.png)}", "http://example.jp/y.png", kSheet,
         "../y.png"},
        {"url() in an unclosed last block", "a{}\np{background:url(z.png)", "http://example.jp/css/z.png", kSheet,
         "z.png"},
        {"url() between blocks", "a{}\n/* url(z.png) */\np{}", "http://example.jp/css/z.png", kSheet, "-"},
        {"no attribute search in a style sheet", "p{} /* <a href=\"z.png\"> */", "http://example.jp/css/z.png",
         kSheet, "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(searchOnce(c.text, c.entry, c.base), c.expected) << c.name;
}

// Repeat searches in a style sheet advance to the next url() with the same value, and a third
// search past the last one gives no hit.
TEST(SearchInSource, StyleSheetRepeatFindsTheNextUrl) {
    const std::string text = "a{background:url(x.png)}\nb{background:url(x.png)}";
    SourceSearchState state;
    const std::string entry = "http://example.jp/css/x.png";
    const auto first = searchInSource(text, entry, kSheet, "index.html", state);
    const auto second = searchInSource(text, entry, kSheet, "index.html", state);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->begin, text.find("x.png"));
    EXPECT_EQ(second->begin, text.rfind("x.png"));
    EXPECT_FALSE(searchInSource(text, entry, kSheet, "index.html", state));
}

// Only link attribute values are visited: href, src and action here, while title, the object's
// data and the src= in paragraph text are passed over; a carriage return separates attributes like
// a blank.
TEST(NextLinkValue, StepsThroughTheValuesAndWraps) {
    const std::string text =
        "<p>content here, src=no</p>\n"
        "<a href=\"a.html\" title=\"t\"><object data=\"d.swf\"></object>\n"
        "<img src=b.png\ralt=x><form action = 'c.cgi'>";
    SourceSearchState state;
    std::vector<std::string> seen;
    while (auto r = nextLinkValue(text, state)) seen.push_back(selected(text, r));
    EXPECT_EQ(seen, (std::vector<std::string>{"a.html", "b.png", "c.cgi"}));
    // After the last value the call returns nothing and resets position to 0, so the next call
    // wraps to the first value.
    EXPECT_EQ(state.position, 0u);
    EXPECT_EQ(selected(text, nextLinkValue(text, state)), "a.html");
}

// A quoted value comes back with its quotes, whether the position is on a quote or on a blank
// inside it; an unquoted value ends at the blank, a bare address in text is one token, and a blank
// or the end of the text gives an empty range.
TEST(LinkTokenAt, DelimitsAsTheHighlighting) {
    const std::string text = R"(<a href="a b.html" class=x>see http://example.jp/z now</a>)";
    struct {
        std::size_t pos;
        std::string_view expected;
    } cases[] = {
        {text.find("a b"), R"("a b.html")"},
        {text.find("b.html"), R"("a b.html")"},
        {text.find("\"a b"), R"("a b.html")"},  // on the opening quote
        {text.find("=x") + 1, "x"},
        {text.find("example"), "http://example.jp/z"},
        {text.find(" now"), ""},
        {text.size(), ""},
    };
    for (const auto& c : cases) {
        const SourceRange r = linkTokenAt(text, c.pos);
        EXPECT_EQ(text.substr(r.begin, r.end - r.begin), c.expected) << "at " << c.pos;
    }
}

// The model holds pages, one a [default] entry standing for the folder address, plus a resource,
// an external link, a crawl error and a redirect; a token yields a link only if its address
// matches one of these, or, for a fragment alone, if it is listed in inPage.
TEST(LinkForToken, KnownLinksOfTheSiteData) {
    SiteModel model;
    for (const char* page : {"http://example.jp/dir/[default]", "http://example.jp/dir/page.html",
                             "http://example.jp/dir/b.html", "/home/u/site/sub/index.html"}) {
        PageEntry p;
        p.address = page;
        model.addPage(p);
    }
    ResourceEntry r;
    r.address = "http://example.jp/img/x.png";
    model.addResource(r);
    ExternalLink outside;
    outside.address = "http://other.jp/";
    model.externalLinks.push_back(outside);
    model.errors.push_back(CrawlError{"http://example.jp/dir/missing.html", "404", ""});
    model.addRedirect(Redirect{"http://example.jp/dir/old.html", "http://example.jp/dir/b.html", 0});
    const std::vector<std::string> inPage = {"#top"};

    struct {
        std::string_view token;
        std::string_view base;
        std::optional<PointedLink> expected;
    } cases[] = {
        {R"("b.html")", kPage, PointedLink{"http://example.jp/dir/b.html", ""}},
        {"b.html#sec", kPage, PointedLink{"http://example.jp/dir/b.html#sec", "#sec"}},
        {"./", kPage, PointedLink{"http://example.jp/dir/", ""}},
        {"#top", kPage, PointedLink{"http://example.jp/dir/page.html#top", "#top"}},
        {"#unlisted", kPage, std::nullopt},
        {"../img/x.png", kPage, PointedLink{"http://example.jp/img/x.png", ""}},
        {"http://other.jp/", kPage, PointedLink{"http://other.jp/", ""}},
        {"missing.html#x", kPage, PointedLink{"http://example.jp/dir/missing.html", ""}},
        {"old.html", kPage, PointedLink{"http://example.jp/dir/old.html", ""}},
        {"unknown.html", kPage, std::nullopt},
        {"sub/", "/home/u/site/p.html", PointedLink{"/home/u/site/sub/index.html", ""}},
        {R"("")", kPage, std::nullopt},
    };
    // Fragments stay on page addresses and come back as the second field, but are dropped for the
    // crawl error entry; quotes around a token are stripped, and a folder under a local base gets
    // index.html.
    for (const auto& c : cases)
        EXPECT_EQ(linkForToken(c.token, c.base, "index.html", inPage, model), c.expected) << c.token;
}

}  // namespace

namespace {

// The action names a metadata kind before the colon; titl, dsc and kwd select a whole element, tag
// names matching in any case, and h1tag takes a 1-based count of h1 elements, where a count past
// the last or not a number gives no range, as does an unknown kind.
TEST(MetadataSourceRange, SelectsWhatThePopUpPointsAt) {
    const std::string_view text =
        "<HTML><head><Title>T</TITLE>\n"
        "<meta property=\"og:description\" content=\"og\">\n"
        "<meta name=\"description\">\n"
        "<meta name=\"description\" content=\"real\">\n"
        "<meta name=\"keywords\" content=\"k\"></head>\n"
        "<body><h1>one</h1><H1 class=\"x\">two</H1></body></HTML>";
    const struct {
        std::string_view action;
        std::string_view selection;
    } cases[] = {
        {"titl:", "<Title>T</TITLE>"},
        // og: before the name, then no content value: both passed over.
        {"dsc:", "<meta name=\"description\" content=\"real\">"},
        {"kwd:?", "<meta name=\"keywords\" content=\"k\">"},
        {"h1tag:1", "<h1>one</h1>"},
        {"h1tag:2", "<H1 class=\"x\">two</H1>"},
        {"h1tag:3", "-"},
        {"h1tag:x", "-"},
        {"other:", "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selected(text, metadataSourceRange(text, c.action)), c.selection) << c.action;
}

}  // namespace
