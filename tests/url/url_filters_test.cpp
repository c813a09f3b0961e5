/*
 * Checks the text matching behind the crawl's filters: keyword lists with quoted items and "*"
 * wildcards, filter lists tested against the last path segment or the whole address, the page and
 * folder filters that CrawlSettings switches on, and the exclusion list for outside links. Each
 * setting takes effect only with its switch.
 */
#include "url/url_filters.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(KeywordMatch, ItemsAndStars) {
    struct Case {
        std::string list, address;
        bool matches;
    };
    // Items are split on blanks only, with double quotes keeping a blank inside one item. An item
    // containing "*" matches when its pieces occur in that order without overlapping, so "ab*b"
    // fails on "ab", where the second b would have to follow "ab".
    const Case cases[] = {
        {"bbs", "http://host/bbs/x.html", true},
        {"BBS", "http://host/bbs/x.html", false},  // case-sensitive
        // Without a blank the list is one item, commas and all.
        {"a,b", "http://host/a/b", false},
        {"a,b", "http://host/a,b", true},
        {"foo bar", "http://host/bar.html", true},
        {"foo,bar baz", "http://host/bar.html", true},
        {"\"my dir\" zzz", "http://host/my dir/", true},
        {"a*z", "http://host/a/z.html", true},
        {"a*z", "http://host/z/a.html", false},
        // The second text is looked for after the first.
        {"x*x", "http://host/x/x.html", true},
        {"ab*b", "http://host/ab", false},
        {"*.pdf", "http://host/a.pdf", true},
        // Empty items (a trailing comma) match nothing.
        {"foo ,", "http://host/x", false},
        {"", "http://host/x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matchesKeyword(c.address, c.list), c.matches) << c.list << " / " << c.address;
}

TEST(FilterMatch, LastSegmentAndWholeAddress) {
    struct Case {
        std::string list, address;
        bool last, whole;
    };
    // Unlike keywords, filters ignore case and a leading slash. LastSegment looks only at the text
    // after the last slash, so "bbs" as a folder name matches only in WholeAddress mode.
    const Case cases[] = {
        {"bbs", "http://host/bbs.html", true, true},
        {"bbs", "http://host/bbs/index.html", false, true},
        {"bbs", "http://host/bbs/bbs.html", true, true},
        {"BBS", "http://host/bbs.html", true, true},
        {"bbs", "http://HOST/BBS.HTML", true, true},
        {"/bbs", "http://host/bbs.html", true, true},
        {"a*z", "http://host/a/z.html", true, true},
        {"a*z", "http://host/z/a.html", false, false},
        {"cgi bbs", "http://host/x.cgi", true, true},
        {"nothing", "http://host/x.cgi", false, false},
        // "[default]" is no part of either text.
        {"default", "http://host/dir/[default]", false, false},
        {"dir[default]", "http://host/dir/", false, true},
        {"dir", "http://host/dir[default]", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesFilter(c.address, c.list, FilterMode::LastSegment), c.last) << c.list << " / " << c.address;
        EXPECT_EQ(matchesFilter(c.address, c.list, FilterMode::WholeAddress), c.whole) << c.list << " / " << c.address;
    }
}

TEST(PageFilters, RejectInTheirOrder) {
    struct Case {
        const char* what;
        void (*set)(CrawlSettings&);
        std::string address;
        bool rejected;
    };
    auto depth = [](CrawlSettings& s) {
        s.setPageFilter = true;
        s.startDepth = 1;
        s.filterFolderLevel = 1;
    };
    auto skip = [](CrawlSettings& s) {
        // filterPageSelect picks the page rule. With 2, a page whose last segment matches
        // filterPageText is skipped; with 3, only pages matching confinePageText are kept.
        s.filterPageSelect = 2;
        s.filterPageText = "bbs";
    };
    auto only = [](CrawlSettings& s) {
        s.filterPageSelect = 3;
        s.confinePageText = "news";
    };
    auto folder = [](CrawlSettings& s) {
        // Only the nearest folder name is compared, so private/sub/x.html escapes the filter.
        s.setFolderFilter = true;
        s.filterFolderText = "private";
    };
    auto confine = [](CrawlSettings& s) {
        s.setFolderConfine = true;
        s.confineFolderText = "docs";
    };
    // With both folder rules on, only the filter applies, and a blog page that the confine rule
    // alone would reject passes.
    auto folderWins = [](CrawlSettings& s) {
        s.setFolderFilter = true;
        s.filterFolderText = "private";
        s.setFolderConfine = true;
        s.confineFolderText = "docs";
    };
    const Case cases[] = {
        {"depth", depth, "http://host/a/b/c.html", false},
        {"depth", depth, "http://host/a/b/c/d.html", true},
        {"skip", skip, "http://host/bbs.html", true},
        {"skip", skip, "http://host/bbs/x.html", false},
        {"only", only, "http://host/news.html", false},
        {"only", only, "http://host/other.html", true},
        {"folder", folder, "http://host/private/x.html", true},
        {"folder", folder, "http://host/private/sub/x.html", false},  // only the last folder name
        {"folder", folder, "http://host/a/x.html", false},
        {"confine", confine, "http://host/docs/x.html", false},
        {"confine", confine, "http://host/blog/x.html", true},
        {"folder filter wins", folderWins, "http://host/blog/x.html", false},
    };
    for (const auto& c : cases) {
        CrawlSettings s;
        // Fresh settings reject nothing, checked before each case's setter runs.
        EXPECT_FALSE(pageFiltersReject(s, c.address)) << "no filter: " << c.address;
        c.set(s);
        EXPECT_EQ(pageFiltersReject(s, c.address), c.rejected) << c.what << ": " << c.address;
    }
}

TEST(OuterExclusion, AnywhereInTheAddress) {
    CrawlSettings s;
    // The list does nothing until setOuterExclusion is set; after that, any item found anywhere in
    // the address rejects it, ignoring case as "Tracker" shows.
    s.excludedExternalLinks = "ads tracker";
    EXPECT_FALSE(outerExclusionRejects(s, "http://ads.example.com/x"));
    s.setOuterExclusion = true;
    EXPECT_TRUE(outerExclusionRejects(s, "http://ads.example.com/x"));
    EXPECT_TRUE(outerExclusionRejects(s, "http://example.com/Tracker/x.js"));
    EXPECT_FALSE(outerExclusionRejects(s, "http://example.com/x"));
}

}  // namespace
}  // namespace corvane
