/*
 * Checks how a link is resolved against its base and how the result is then cleaned: entities
 * decoded, a default document added to local folders, doubled slashes collapsed, and page links
 * split from their fragment and percent-encoded. Resolution gives no result when the base cannot
 * anchor a relative link or the result is too long.
 */
#include "url/url_resolve.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

struct Case {
    std::string link;
    std::string expected;
};

// The reference examples of RFC 3986, section 5.4.
TEST(Resolve, ReferenceExamples) {
    // Relative links replace the last segment "d;p", and the query q survives only for an empty
    // link or a bare fragment.
    const std::string base = "http://a/b/c/d;p?q";
    const Case cases[] = {
        {"g:h", "g:h"}, {"g", "http://a/b/c/g"}, {"./g", "http://a/b/c/g"}, {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"}, {"//g", "http://g"}, {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"}, {"#s", "http://a/b/c/d;p?q#s"}, {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"}, {";x", "http://a/b/c/;x"}, {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"}, {".", "http://a/b/c/"}, {"./", "http://a/b/c/"}, {"..", "http://a/b/"},
        {"../g", "http://a/b/g"}, {"../..", "http://a/"}, {"../../g", "http://a/g"},
        // Abnormal ones.
        {"../../../g", "http://a/g"}, {"../../../../g", "http://a/g"}, {"/./g", "http://a/g"},
        {"/../g", "http://a/g"}, {"g.", "http://a/b/c/g."}, {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."}, {"..g", "http://a/b/c/..g"}, {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"}, {"g/./h", "http://a/b/c/g/h"}, {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"}, {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"}, {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"}, {"g#s/../x", "http://a/b/c/g#s/../x"},
        // Same scheme without "//" is relative, as browsers read it.
        {"http:g", "http://a/b/c/g"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveAddress(base, c.link), c.expected) << c.link;
}

TEST(Resolve, NeitherEncodesNorDecodes) {
    // Link bytes pass through unchanged, escapes and spaces alike, yet "%E3%81%82/.." still
    // cancels as a segment, and only the scheme is lower-cased.
    const Case cases[] = {
        {"日本 語.html", "http://host/dir/日本 語.html"},
        {"%E3%81%82/../x", "http://host/dir/x"},
        {"a%2Fb?x=%zz&y=a+b", "http://host/dir/a%2Fb?x=%zz&y=a+b"},
        {"HTTPS://Host/X", "https://Host/X"},
        {"mailto:someone@host", "mailto:someone@host"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveAddress("http://host/dir/page.html", c.link), c.expected) << c.link;
}

TEST(Resolve, BasesWithoutPathLocalOrRelative) {
    struct BaseCase {
        std::string base, link;
        std::optional<std::string> expected;
    };
    const BaseCase cases[] = {
        {"http://host", "a.html", "http://host/a.html"},
        {"http://host?q", "", "http://host?q"},
        {"/home/u/site/index.html", "sub/a.html", "file:///home/u/site/sub/a.html"},
        {"/home/u/site/index.html", "../b.html", "file:///home/u/b.html"},
        {"/home/u/site/", "/abs.html", "file:///abs.html"},
        {"/home/u/site/", "http://x/", "http://x/"},
        {"file:///home/u/site/a.html", "b.html#top", "file:///home/u/site/b.html#top"},
        {"relative/base.html", "a.html", std::nullopt},
        {"", "a.html", std::nullopt},
        {"", "https://x/a", "https://x/a"},
        // Names that begin with dots are no dot segments.
        {"http://h/a/b/", ".hidden/./x/../y", "http://h/a/b/.hidden/y"},
        {"http://h/a/", "/..x/.y/..", "http://h/..x/"},
        // Back to a base used before.
        {"http://host", "b.html", "http://host/b.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveAddress(c.base, c.link), c.expected) << c.base << " + " << c.link;
}

TEST(Resolve, ResultOverTheLimitIsNoResult) {
    // 9 base bytes plus 991 make 1000 and pass, 992 make 1001 and fail, so 1000 bytes is the most
    // allowed, query included.
    const std::string base = "http://h/";  // 9 bytes
    EXPECT_TRUE(resolveAddress(base, std::string(991, 'a')));
    EXPECT_FALSE(resolveAddress(base, std::string(992, 'a')));
    EXPECT_FALSE(resolveAddress(base, "x?" + std::string(5000, 'q')));
    // Counted as code page 932 stores it: kana and kanji two bytes, half-width
    // katakana one (in UTF-8 they take three each).
    std::string kana, halfWidth;
    // 495 kana at two bytes each plus the base make 999, and one more reaches 1001; 991 half-width
    // katakana at one byte each reach exactly 1000.
    for (int i = 0; i < 495; ++i) kana += "あ";
    for (int i = 0; i < 991; ++i) halfWidth += "ｱ";
    EXPECT_TRUE(resolveAddress(base, kana));
    EXPECT_FALSE(resolveAddress(base, kana + "あ"));
    EXPECT_TRUE(resolveAddress(base, halfWidth));
    EXPECT_FALSE(resolveAddress(base, halfWidth + "a"));
}

TEST(CleanUp, StepsInOrder) {
    const Case cases[] = {
        {"file:///home/u/site/", "/home/u/site/index.html"},
        {"file:///home/u/site/#top", "/home/u/site/index.html#top"},
        {"file:///home/u/site/a.html", "/home/u/site/a.html"},
        {"file:///home//u/", "/home//u/index.html"},  // no "://" left: not collapsed
        {"http://host/a?x=1&amp;y=2&#38;z=3", "http://host/a?x=1&y=2&z=3"},
        {"http://host/dir/", "http://host/dir/"},
        {"http://host///a////b//", "http://host/a/b/"},
        {"http://host/a//b?u=http://x//y", "http://host/a//b?u=http://x//y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanUpAddress(c.link, "index.html"), c.expected) << c.link;
        // The in-place form must agree with the returning one on every case.
        std::string inPlace = c.link;
        cleanUpInPlace(inPlace, "index.html");
        EXPECT_EQ(inPlace, c.expected) << c.link;
    }
    EXPECT_EQ(cleanUpAddress("file:///site/", "index.shtml"), "/site/index.shtml");
}

TEST(CollapseSlashes, OnlyWithOneSchemeSeparator) {
    const Case cases[] = {
        {"http://host/a//b", "http://host/a/b"},
        {"http://host/a//b?r=http://x", "http://host/a//b?r=http://x"},
        {"/local//path", "/local//path"},
        {"http://", "http://"},
    };
    for (const auto& c : cases) EXPECT_EQ(collapseSlashes(c.link), c.expected) << c.link;
}

TEST(DefaultDocument, OnlyLocalFolders) {
    EXPECT_EQ(withDefaultDocument("/site/dir/", "index.html"), "/site/dir/index.html");
    EXPECT_EQ(withDefaultDocument("/site/dir/a.html", "index.html"), "/site/dir/a.html");
    EXPECT_EQ(withDefaultDocument("http://host/dir/", "index.html"), "http://host/dir/");
}

TEST(PageLinkForm, SplitsFragmentEncodesAndDropsParentSteps) {
    struct LinkCase {
        std::string cleaned, address, fragment;
    };
    // An "&#" left in a query does not start the fragment; the last plain "#" does. Removing "../"
    // repeats: ".....//y" drops "../" to give ".../y", then again to give ".y".
    const LinkCase cases[] = {
        {"http://host/a.html#top", "http://host/a.html", "#top"},
        {"http://host/a?x=1&#y", "http://host/a?x=1&#y", ""},
        {"http://host/a?x=1&#y#z", "http://host/a?x=1&#y", "#z"},
        {"http://host/日本.html#節", "http://host/%E6%97%A5%E6%9C%AC.html", "#節"},
        {"http://host/x?p=../y&q=a+b", "http://host/x?p=y&q=a%20b", ""},
        // A removal that joins a new "../" removes that too.
        {"http://host/x?p=.....//y", "http://host/x?p=.y", ""},
    };
    for (const auto& c : cases) {
        PageLink link = pageLinkForm(c.cleaned);
        EXPECT_EQ(link.address, c.address) << c.cleaned;
        EXPECT_EQ(link.fragment, c.fragment) << c.cleaned;
    }
}

}  // namespace
}  // namespace corvane
