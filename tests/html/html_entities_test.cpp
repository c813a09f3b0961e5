/*
 * Tests two decoders: decodeNumericReferences turns &#n; and &#xn; references into UTF-8
 * characters, and decodeEntitiesForDisplay replaces five named entities.
 */
#include "html/html_entities.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct Case {
    const char* name;
    const char* input;
    const char* expected;
};

// Decoding stops at the first '?'. A reference is kept as written when its digits are not a number
// or it has no ';'. It is also kept when its value is 0, a surrogate, above 0x10FFFF or too large
// to parse. A '&' produced by decoding is not scanned again.
TEST(NumericReferences, Cases) {
    const Case cases[] = {
        {"decimal", "a&#47;b.html", "a/b.html"},
        {"every occurrence", "&#97;&#97;x&#98;", "aaxb"},
        {"query part untouched", "p&#46;cgi?x=&#49;", "p.cgi?x=&#49;"},
        {"above 255 is the whole character", "&#26085;&#26412;.html", "日本.html"},
        {"Latin-1 range", "caf&#233;.html", "café.html"},
        {"hex form", "a&#x2F;b", "a/b"},
        {"not a number kept, later one decoded", "&#ab;&#65;", "&#ab;A"},
        {"not a number spanning to a later ';'", "&#a&#66;", "&#aB"},
        {"no ';'", "a&#65", "a&#65"},
        {"empty", "&#;", "&#;"},
        {"beyond Unicode", "&#1114112;", "&#1114112;"},
        {"surrogate", "&#55296;", "&#55296;"},
        {"NUL", "&#0;", "&#0;"},
        {"produced '&' starts nothing", "&#38;#65;", "&#65;"},
        {"huge number", "&#99999999999999999999;", "&#99999999999999999999;"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeNumericReferences(c.input), c.expected) << c.name;
}

// Replacements run one after another over the whole string, so "&amp;lt;" becomes "<". Names are
// case-sensitive, and numeric forms are left alone.
TEST(DisplayEntities, Cases) {
    const Case cases[] = {
        {"all five", "&amp;&quot;&lt;&gt;&nbsp;", "&\"<> "},
        {"applied in order", "&amp;lt;", "<"},
        {"case-sensitive", "&AMP;&Lt;", "&AMP;&Lt;"},
        {"numeric left", "&#38;", "&#38;"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeEntitiesForDisplay(c.input), c.expected) << c.name;
}

}  // namespace
}  // namespace corvane
