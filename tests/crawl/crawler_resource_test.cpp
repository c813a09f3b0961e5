/*
 * Crawls sites whose embedded files, such as images, style sheets and icons, behave in special
 * ways, and checks the resource rows, error rows, link lines and icon keys that result. Every test
 * serves its files from the fixture's site, crawls from "/", and reads both the model and the data
 * files. Records are read by fixed offsets: seven lines for each resource record in kBinList and
 * two lines for each error in kErrata.
 */
#include "crawler_fixture.h"

#include "common/digest.h"

namespace corvane::test {
namespace {

TEST_F(CrawlerTest, ResourceThatAnswersWithHtmlIsQueuedAsAPage) {
    page("/", R"(<img src="fake.png">)");
    file("/fake.png", "<html><title>p</title></html>", "text/html");
    crawlFrom("/");
    const std::string fake = site.url("/fake.png");
    // The fake image gets no resource row at all, because it answers with HTML.
    EXPECT_TRUE(resourceAddresses().empty());
    EXPECT_TRUE(lines(datafile::kBinList).empty());
    EXPECT_TRUE(has(pageAddresses(), fake));
    // Appearing in kRequests shows it was queued again as a page.
    EXPECT_TRUE(has(lines(datafile::kRequests), fake));
}

TEST_F(CrawlerTest, FailedResourceIsAnErrorUnlessItsLastSegmentIsANumber) {
    page("/", R"(<link rel="stylesheet" href="s.css"><img src="gone.png"><img src="gone.png?x">)");
    file("/s.css", "a { background: url(img/42) } b { background: url(img/gone.gif) }", "text/css");
    status("/img/42", 404);
    status("/img/gone.gif", 404);
    status("/gone.png", 404);
    // With getQuery off, gone.png?x is ignored, so gone.png is the only failed image on the page.
    crawlFrom("/", [](CrawlJob& j) { j.settings.getQuery = false; });

    std::vector<std::string> errorAddresses;
    for (const auto& e : model.errors) errorAddresses.push_back(e.address);
    EXPECT_EQ(errorAddresses, (std::vector<std::string>{site.url("/img/gone.gif"), site.url("/gone.png")}));
    EXPECT_EQ(resourceAddresses(), std::vector<std::string>{site.url("/s.css")});
    // The numbered one is nowhere: no row, no error, not external.
    const std::string numbered = site.url("/img/42");
    // img/42 is fetched once, but since its last segment is a number its failure leaves no trace.
    EXPECT_EQ(requestsOf("/img/42"), 1u);
    for (const auto& name : {datafile::kErrata, datafile::kBinList, datafile::kOuterList})
        EXPECT_FALSE(has(lines(name), numbered)) << name;
    const auto errata = lines(datafile::kErrata);
    // Two errors at two lines each; the second line joins the status line and the referrer with
    // $#$.
    ASSERT_EQ(errata.size(), 4u);
    // The sheet's reference carries "/" as its referrer, because sheet references take the sheet's
    // own referrer.
    EXPECT_EQ(errata[1], "HTTP/1.1 404 Not Found$#$" + site.url("/"));
}

TEST_F(CrawlerTest, StyleSheetReferencesGoOnPastAFilteredOne) {
    page("/", R"(<link rel="stylesheet" href="s.css">)");
    // The filtered url sits between two kept ones, so the test shows the scan carries on after it.
    file("/s.css", "a{background:url(a.png)} b{background:url(skip/b.png)} c{background:url('c.png#x')}", "text/css");
    file("/a.png", "A", "image/png");
    file("/skip/b.png", "B", "image/png");
    file("/c.png", "C", "image/png");
    crawlFrom("/", [](CrawlJob& j) {
        j.settings.setFolderFilter = true;
        j.settings.filterFolderText = "skip";
    });

    const std::string sheet = site.url("/s.css");
    EXPECT_TRUE(has(resourceAddresses(), site.url("/a.png")));
    EXPECT_TRUE(has(resourceAddresses(), site.url("/c.png")));
    EXPECT_FALSE(has(resourceAddresses(), site.url("/skip/b.png")));
    // The filtered image is never requested and gets no link number.
    EXPECT_EQ(requestsOf("/skip/b.png"), 0u);

    const std::string from = numberIn(datafile::kLinks2, sheet);
    const auto pairs = lines(datafile::kLinks3);
    EXPECT_TRUE(has(pairs, from + "^>" + numberIn(datafile::kLinks, site.url("/a.png"))));
    // The "^>" pair keeps the #x fragment, while the quotes around the url are dropped.
    EXPECT_TRUE(has(pairs, from + "^>" + numberIn(datafile::kLinks, site.url("/c.png")) + "#x"));
    EXPECT_FALSE(has(lines(datafile::kLinks), site.url("/skip/b.png")));
    // The references keep the referrer of the sheet itself.
    for (const auto& r : model.resources()) EXPECT_EQ(r.referrer, site.url("/")) << r.address;
}

TEST_F(CrawlerTest, ResourceDateIsItsDigestWhenTheServerGivesNone) {
    page("/", R"(<img src="plain.gif"><img src="dated.gif">)");
    file("/plain.gif", "GIF89a-plain", "image/gif");
    site.server().Get("/dated.gif", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Last-Modified", "Tue, 02 Jan 2024 03:04:05 GMT");
        res.set_content("GIF89a", "image/gif");
    });
    crawlFrom("/");

    const auto bin = lines(datafile::kBinList);
    // Two resources at seven lines each.
    ASSERT_EQ(bin.size(), 14u);
    EXPECT_EQ(bin[2], site.url("/plain.gif"));
    // With no Last-Modified header, the date slot holds "$" and the SHA-1 of the body.
    EXPECT_EQ(bin[3], "$" + sha1Hex("GIF89a-plain"));
    // 12 is the byte count of "GIF89a-plain", joined by $$$ to the referrer.
    EXPECT_EQ(bin[4], "12$$$" + site.url("/"));
    EXPECT_EQ(bin[9], site.url("/dated.gif"));
    // A server date gives a date value starting with "*".
    EXPECT_EQ(bin[10].substr(0, 1), "*");
    EXPECT_EQ(model.resources()[1].date, "2024/01/02 12:04:05");
    // Icon of a new type: a key appended after the initial fourteen.
    EXPECT_EQ(lines(datafile::kIcons).size(), 15u);
    EXPECT_EQ(lines(datafile::kIcons).back(), ".gif");
    // 14 is the zero-based position of the new .gif key in the icon list.
    EXPECT_EQ(bin[6], "14");
}

TEST_F(CrawlerTest, IconResourceGivesAPictureKeyAndKeepsItsBytes) {
    page("/", R"(<link rel="icon" href="favicon.ico">)");
    // The length 8 is given so the string keeps its leading zero bytes rather than ending at the
    // first one.
    file("/favicon.ico", std::string("\0\0\1\0icon", 8), "image/x-icon");
    crawlFrom("/");

    ASSERT_EQ(resourceAddresses(), std::vector<std::string>{site.url("/favicon.ico")});
    // The icon key comes from the file name, with its dot replaced by an underscore.
    EXPECT_EQ(lines(datafile::kIcons).back(), ".favicon_ico");
    // The icon index 14 is the position of the key appended after the initial fourteen.
    EXPECT_EQ(model.resources()[0].icon, 14);
    // The icon's bytes are kept as served, including the zero bytes.
    EXPECT_EQ(job->iconPictures.at(".favicon_ico"), std::string("\0\0\1\0icon", 8));
    ASSERT_FALSE(observer.icons.empty());
    EXPECT_EQ(observer.icons.back().first, ".favicon_ico");
    // The pair line marks the icon as embedded.
    EXPECT_TRUE(has(lines(datafile::kLinks3), numberIn(datafile::kLinks2, site.url("/")) + "^>" +
                                                  numberIn(datafile::kLinks, site.url("/favicon.ico"))));
}

}  // namespace
}  // namespace corvane::test
