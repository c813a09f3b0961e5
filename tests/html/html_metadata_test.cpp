/*
 * Tests the extractors of page metadata from an HTML body: the title, the meta description and
 * keywords, the h1 headings and the base element's address. Each returns a string, and an empty
 * string means nothing usable was found.
 */
#include "html/html_metadata.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct TextCase {
    const char* name;
    const char* body;
    const char* expected;
};

// Only the first title element is read. Line breaks and tabs are removed, the ends are trimmed,
// and character references stay undecoded. A '<' inside the opening tag, or a missing closing tag,
// gives an empty result.
TEST(PageTitle, Cases) {
    const TextCase cases[] = {
        {"references kept", "<title>A &amp; B</title>", "A &amp; B"},
        {"breaks and tabs removed, trimmed", "<TITLE lang=ja>\r\n  会社\t案内 \n</TITLE>", "会社案内"},
        {"first title only", "<title>one</title><title>two</title>", "one"},
        {"'<' before '>' in the opening", "<title<b>x</title>", ""},
        {"unclosed", "<title>x", ""},
        {"none", "<p>x</p>", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(pageTitle(c.body), c.expected) << c.name;
}

// A meta element whose text before the description word holds "og:" is skipped, as are unquoted
// elements and those with empty content. Single quotes are read only when the element has no
// double quote.
TEST(MetaDescription, Cases) {
    const TextCase cases[] = {
        {"plain", R"(<meta name="description" content="会社です">)", "会社です"},
        {"og form before the plain one is skipped",
         R"(<meta property="og:description" content="og"><meta name="description" content="plain">)",
         "plain"},
        {"og after the word does not count", R"(<meta name="description" content="about og: tags">)",
         "about og: tags"},
        {"single quotes when no double quote", "<meta name='Description' content='x y'>", "x y"},
        {"unquoted element skipped", "<meta name=description content=a><meta name=\"description\" content=\"b\">",
         "b"},
        {"empty content skipped", R"(<meta name="description" content=""><meta name="description" content="c">)",
         "c"},
        {"no blank after meta", R"(<meta/name="description" content="x">)", ""},
        {"none", R"(<meta name="keywords" content="x">)", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(metaDescription(c.body), c.expected) << c.name;
}

// The keywords reader has no og: skip, so an og:keywords element is still read, and matching
// ignores case.
TEST(MetaKeywords, NoOgRule) {
    EXPECT_EQ(metaKeywords(R"(<meta property="og:keywords" content="a,b">)"), "a,b");
    EXPECT_EQ(metaKeywords(R"(<META NAME="KEYWORDS" CONTENT="東京,会社">)"), "東京,会社");
}

// Each kept heading is copied as its full element, followed by "$#A", its count from 1, and "$#B",
// with "$#$" between headings. A candidate with a '<' before its '>' is skipped and not counted.
TEST(H1Text, Cases) {
    const TextCase cases[] = {
        {"two headings numbered", "<h1>One</h1><p>x</p><H1 class=a>Two</H1>",
         "<h1>One</h1>$#A1$#B$#$<H1 class=a>Two</H1>$#A2$#B"},
        {"breaks removed", "<h1>\r\nA\tB\n</h1>", "<h1>AB</h1>$#A1$#B"},
        {"inner '<' before '>' skipped, numbering counts kept ones", "<h1</h1><h1>ok</h1>",
         "<h1>ok</h1>$#A1$#B"},
        {"unclosed", "<h1>x", ""},
        {"none", "<h2>x</h2>", ""},
        {"nested openings give one heading", "<h1>a<h1>b</h1>", "<h1>a<h1>b</h1>$#A1$#B"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(h1Text(c.body), c.expected) << c.name;
}

// After href, '=' may come first or second, counted by character, so one blank or one multi-byte
// character may sit between. One blank after '=' is skipped. Only the first base element is
// examined.
TEST(BaseAddress, Cases) {
    struct Case {
        const char* name;
        const char* body;
        bool neglect;
        const char* expected;
    };
    const Case cases[] = {
        {"double quotes", R"(<base href="http://a.example/b/">)", false, "http://a.example/b/"},
        {"single quotes", "<BASE HREF='http://a.example/'>", false, "http://a.example/"},
        {"single quotes not delimiters with neglect", "<base href='http://a.example/'>", true,
         "'http://a.example/'"},
        {"unquoted ends at blank", "<base href=http://a.example/ target=_top>", false, "http://a.example/"},
        {"one blank after '=' skipped", "<base href= \"http://a.example/\">", false, "http://a.example/"},
        {"'=' as second character", "<base href =\"http://a.example/\">", false, "http://a.example/"},
        {"'=' as third character", "<base href  =\"http://a.example/\">", false, ""},
        {"multi-byte second character", "<base href全=\"x\">", false, "x"},
        {"unclosed quote", "<base href=\"http://a.example/>", false, ""},
        {"no '>'", "<base href=\"x\"", false, ""},
        {"only the first base counts", "<base target=_top><base href=\"x\">", false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(baseAddress(c.body, c.neglect), c.expected) << c.name;
}

}  // namespace
}  // namespace corvane
