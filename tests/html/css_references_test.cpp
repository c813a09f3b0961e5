/*
 * Table-driven checks of two CSS reference extractors: pageStyleReferences reads an HTML page, and
 * styleSheetReferences reads a style sheet on its own. Both take the text and a neglect flag and
 * return the found addresses in order as a vector of strings. Each case carries its whole expected
 * vector, and an empty vector means nothing may be found. The rows pin down where url() and
 * @import are honoured, how quotes and data: addresses are treated, and the order of the results.
 */
#include "html/css_references.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using Values = std::vector<std::string>;

struct Case {
    const char* name;
    const char* text;
    // Passed straight through to the extractor. In page cases it keeps single quotes around a
    // url() value. In sheet cases it drops a single-quoted @import, yet url() quotes are still
    // stripped there.
    bool neglect;
    // EXPECT_EQ compares whole vectors, so both the count and the order of results must match.
    Values expected;
};

TEST(PageStyleReferences, Cases) {
    // For a page, url() values are listed before @import targets. The last row yields b.png then
    // i.css, although the @import comes first in the text.
    const Case cases[] = {
        {"style attribute, single quotes", R"x(<div style="background:url('img/bg.png')">)x", false,
         {"img/bg.png"}},
        {"style attribute, neglect keeps single quotes",
         R"x(<div style="background:url('img/bg.png')">)x", true, {"'img/bg.png'"}},
        {"rule block in a style element", "<style>p{background:url( \"a.png\" )}</style>", false,
         {"a.png"}},
        {"data address kept", "<p style=\"background:url(data:image/png;base64,AAA=)\">", false,
         {"data:image/png;base64,AAA="}},
        // Before the first "{" the attribute rule applies, and the text of a
        // style element is not inside a tag.
        {"url before the first '{' ignored", "<style>cursor:url(x.cur); p{}</style>", false, {}},
        {"@import found where its url is not", "<style>@import url(x.css); p{}</style>", false, {"x.css"}},
        {"'(' after the block's end", "<style>p{background:url}</style><p>(x)", false, {}},
        {"attribute url with '<' before the tag's end", "<p style=\"a:url(x.png)\" <b>", false, {}},
        {"style word in an earlier tag does not count", "<p style=x><img alt=\"url(y.png)\">", false, {}},
        {"url in plain text", "<p>see url(x.png)</p>", false, {}},
        {"@import double quotes", "<style>@import \"a.css\";</style>", false, {"a.css"}},
        {"@import single quotes", "<style>@import 'b.css' screen;</style>", false, {"b.css"}},
        {"@import url function", "<style>@import url(c.css);</style>", false, {"c.css"}},
        {"@import with ';' before the quote", "<style>@import x; p{content:\"y\"}</style>", false, {}},
        {"@import outside a style element", "<p>@import \"a.css\";</p>", false, {}},
        {"attribute values come before @import", "<style>@import \"i.css\";p{background:url(b.png)}</style>",
         false, {"b.png", "i.css"}},
    };
    for (const Case& c : cases) EXPECT_EQ(pageStyleReferences(c.text, c.neglect), c.expected) << c.name;
}

TEST(StyleSheetReferences, Cases) {
    // A sheet gives its @import targets first and its url() values from rule blocks second, so
    // "both passes" yields m.css ahead of l.png. Comments are skipped, and an unclosed comment
    // stops the scan.
    const Case cases[] = {
        {"@import double quotes", "@import \"a.css\";", false, {"a.css"}},
        {"@import url and media", "@import url(b.css) screen;", false, {"b.css"}},
        {"@import without ';'", "@import \"c.css\"", false, {}},
        {"@import single quotes", "@import 'd.css';", false, {"d.css"}},
        {"@import single quotes with neglect", "@import 'd.css';", true, {}},
        {"url in a rule", "p { background: url('e.png') }", false, {"e.png"}},
        {"url quotes removed by clean-up even with neglect", "p { background: url('e.png') }", true,
         {"e.png"}},
        {"url outside a rule", "url(f.png) p{}", false, {}},
        {"url in a comment ignored", "p{/* url(g.png) */ background:url(h.png)}", false, {"h.png"}},
        {"comment after a closed one", "/* a */ /* @import \"x.css\"; */ @import \"y.css\";", false,
         {"y.css"}},
        {"unclosed comment ends the scan", "p{background:url(i.png)} /* p{background:url(j.png)}", false,
         {"i.png"}},
        {"data address dropped", "p{background:url(data:image/gif;base64,R0)} q{background:url(k.png)}",
         false, {"k.png"}},
        {"quoted data address dropped", "p{background:url(\"DATA:x\")}", false, {}},
        {"both passes, @import first", "p{background:url(l.png)} @import \"m.css\";", false,
         {"m.css", "l.png"}},
        {"nested block", "@media screen { p { background:url(n.png) } }", false, {"n.png"}},
    };
    // The case name goes into each failure message, because the expected vectors alone would not
    // show which row failed.
    for (const Case& c : cases) EXPECT_EQ(styleSheetReferences(c.text, c.neglect), c.expected) << c.name;
}

}  // namespace
}  // namespace corvane
