/*
 * Checks whether an address lies inside the site fixed by a start folder, both with
 * includeHostname off and on, and how isInsideSite also lets a keyword from CrawlSettings admit an
 * address.
 */
#include "url/site_scope.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(InSite, PrefixWithoutFileNames) {
    struct Case {
        std::string folder, address;
        bool off, on;  // with includeHostname off and on
    };
    // Inside means the scheme and host match and the path begins with the folder's path at a
    // segment boundary; a trailing file name on the folder is dropped first. With includeHostname,
    // hosts of three or more labels may differ in the first label alone, while the path must still
    // match.
    const Case cases[] = {
        {"http://host/dir/", "http://host/dir/page.html", true, true},
        {"http://host/dir/", "http://host/dir/sub/x.html", true, true},
        {"http://host/dir/", "http://host/dir/?q=1", true, true},
        {"http://host/dir/", "http://host/other/x.html", false, false},
        {"http://host/dir/", "http://host/dir", false, false},
        {"http://host/dir/", "http://host/dirx/a.html", false, false},
        {"http://host/dir/", "https://host/dir/a.html", false, false},
        {"http://host/dir/index.html", "http://host/dir/b.html", true, true},
        // First labels differ: one site only with includeHostname.
        {"http://www.example.com/dir/", "http://shop.example.com/dir/a.html", false, true},
        {"http://www.example.com:8080/", "http://shop.example.com:8080/x", false, true},
        {"http://www.example.com/dir/", "http://shop.example.com/other/a.html", false, false},
        // One more label in front is another site.
        {"http://www.example.com/", "http://example.com/", false, false},
        {"http://example.com/", "http://www.example.com/", false, false},
        // Two-label hosts keep their name, numeric hosts all their numbers.
        {"http://example.com/", "http://other.com/", false, false},
        {"http://10.0.0.1/", "http://11.0.0.1/", false, false},
        // A file name whose text also occurs in the host.
        {"http://ab.com/b", "http://ab.com/x.html", true, true},
        {"http://ab.com/b", "http://attacker.com/", false, false},
        // A bare host is its root folder, not a prefix of other hosts.
        {"http://host", "http://host/x.html", true, true},
        {"http://host", "http://host", true, true},
        {"http://host", "http://hostile.com/", false, false},
        {"http://host/", "http://host?x", true, true},
        {"http://hostile.com/", "http://host/go/http://hostile.com/", false, false},
        {"http://host/", "http://hostile.com/go/http://host/", false, false},
        {"http://a/", "http://ahttp://b/", false, false},
        {"http://www.example.com", "http://shop.example.com/a", false, true},
        {"/home/u/site/", "/home/u/site/a.html", true, true},
        {"/home/u/site/", "/home/u/other.html", false, false},
    };
    // Every case is run in both modes, so each row pins the difference includeHostname makes.
    for (const auto& c : cases) {
        EXPECT_EQ(isInSite(c.folder, c.address, false), c.off) << c.folder << " / " << c.address;
        EXPECT_EQ(isInSite(c.folder, c.address, true), c.on) << c.folder << " / " << c.address << " (hosts)";
    }
}

TEST(InSite, KeywordCountsOnlyWhenSwitchedOnAndSet) {
    CrawlSettings s;
    s.startFolder = "http://host/dir/";
    s.keyword = "cdn.host";
    const std::string cdn = "http://cdn.host.net/x.js";
    // The keyword is ignored until getKeyword is set; it then matches as plain text anywhere in
    // the address, as "cdn.host" does inside cdn.host.net.
    EXPECT_FALSE(isInsideSite(s, cdn));
    s.getKeyword = true;
    EXPECT_TRUE(isInsideSite(s, cdn));
    EXPECT_TRUE(isInsideSite(s, "http://host/dir/a.html"));
    EXPECT_FALSE(isInsideSite(s, "http://elsewhere/"));
    s.keyword.clear();
    // An empty keyword admits nothing even with getKeyword on.
    EXPECT_FALSE(isInsideSite(s, cdn));
}

}  // namespace
}  // namespace corvane
