/*
 * Tests scanAttribute, which finds the values of one named attribute in HTML and returns
 * LinkCandidate records of value plus kind. Also tests linkCandidates, which gathers such values
 * for several attribute names and style references over a whole page. The first test compares only
 * values, through a helper. The others compare whole candidates, so the kind label and the order
 * are checked too. The rows cover quoting, unquoted values, blanks around '=', tag boundaries, the
 * neglect flag, and the element scoping of action and data.
 */
#include "html/html_attribute_scan.h"

#include <gtest/gtest.h>

#include <vector>

#include "html/html_link_candidates.h"

namespace corvane {
namespace {

using Values = std::vector<std::string>;

// Drops the kind label from each candidate, so the table below can list just the expected strings
// in the order they were found.
Values values(const std::vector<LinkCandidate>& found) {
    Values out;
    for (const auto& c : found) out.push_back(c.value);
    return out;
}

TEST(AttributeScan, Cases) {
    struct Case {
        const char* name;
        const char* attribute;
        const char* html;
        bool neglect;
        Values expected;
    };
    // The attribute word is matched inside longer words, so "data-src" yields a src value, and a
    // word inside a quoted value is found unless neglect is set. Action and data skip a "data-"
    // prefix and need an enclosing form or object element.
    const Case cases[] = {
        {"quoted forms", "href", R"(<a href="a.html"><a HREF='b.html'><a href=c.html>)", false,
         {"a.html", "b.html", "c.html"}},
        {"unquoted ends at blank or '>'", "href", "<a href=a.html title=x><a href=b.html>", false,
         {"a.html", "b.html"}},
        {"unquoted skips blanks and '='", "href", "<a href== \r\nx.html>", false, {"x.html"}},
        {"blanks before a quote", "href", "<a href= \r\n \"a b.html\">", false, {"a b.html"}},
        {"blanks before '=' removed from the whole rest", "href", "<a href = \"a b.html\">", false,
         {"ab.html"}},
        {"unclosed quote gives nothing", "href", "<a href=\"a.html>", false, {}},
        {"empty value gives nothing", "href", "<a href=\"\">", false, {}},
        {"no '=' at all", "href", "<a href>x</a>", false, {}},
        // The word inside "hreflang" is found first; the tag is then left.
        {"href after hreflang is lost", "href", R"(<a hreflang="ja" href="ja.html">x</a><a href="b.html">)", false,
         {"b.html"}},
        {"data-src found as src", "src", R"(<img data-src="lazy.png" src="now.png">)", false,
         {"lazy.png", "now.png"}},
        {"outside a tag", "href", "href=\"x.html\" <p>", false, {}},
        {"'<' before the tag's end", "href", "<a href=\"x.html\" <b>", false, {}},
        {"word in text after a tag", "src", "<p>src=\"x.png\"", false, {}},
        {"neglect: quoted name skipped", "href", R"(<a title="href=x.html" href="y.html">)", true,
         {"y.html"}},
        {"no neglect: quoted name found", "href", R"(<a title="href=x.html" href="y.html">)", false,
         {"x.html\"", "y.html"}},
        {"neglect: single quotes are not delimiters", "href", "<a href='a.html'>", true, {"'a.html'"}},
        {"action inside a form", "action", R"(<form action="post.cgi"></form>)", false, {"post.cgi"}},
        {"action outside any form", "action", R"(<button action="x.cgi"><form></form><p action="y">)", false,
         {}},
        {"action after a closed form", "action", R"(<form></form><div action="x"></div></form>)", false, {}},
        {"data-action skipped", "action", R"(<form data-action="x" action="y"></form>)", false, {"y"}},
        {"data inside an object", "data", R"(<object data="m.swf"></object><p data="x">)", false, {"m.swf"}},
        {"data- skipped", "data", R"(<object data-x="a" data="b"></object>)", false, {"b"}},
        {"multi-byte text around", "href", "<p>日本語</p><a title=\"案内\" href=\"資料.html\">", false,
         {"資料.html"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(values(scanAttribute(c.html, c.attribute, c.neglect)), c.expected) << c.name;
}

// An href inside a link element is reported with kind "linksrc", whatever the case of the tag
// name. A link tag whose name is followed by a line break keeps kind "href".
TEST(AttributeScan, LinkElementHrefIsLinksrc) {
    auto found = scanAttribute(R"(<link rel="stylesheet" href="s.css"><LINK href="i.ico"><link
href="n.css"><a href="p.html">)",
                               "href", false);
    std::vector<LinkCandidate> expected = {
        {"s.css", "linksrc"}, {"i.ico", "linksrc"}, {"n.css", "href"}, {"p.html", "href"}};
    EXPECT_EQ(found, expected);
}

TEST(LinkCandidates, OrderOfNamesThenStyles) {
    const char* html = R"x(<div style="background:url(bg.png)"><img src="i.png"><form action="f.cgi">
<a href="h.html"></form><object data="d.swf" codebase="cb/"></object>
<meta http-equiv="refresh" content="0;URL=next.html"><body background="b.gif">)x";
    // Results come grouped by attribute name in the order href, codebase, background, content,
    // action, src, data. Style url() values are appended last, under kind "src".
    std::vector<LinkCandidate> expected = {
        {"h.html", "href"},        {"cb/", "codebase"}, {"b.gif", "background"},
        {"0;URL=next.html", "content"}, {"f.cgi", "action"}, {"i.png", "src"},
        {"d.swf", "data"},         {"bg.png", "src"},
    };
    EXPECT_EQ(linkCandidates(html, false), expected);
}

}  // namespace
}  // namespace corvane
