/*
 * Crawls small sites served by the fixture's local server and checks how links are sorted into
 * pages, resources and outer links, and which lines reach the data files. Each test builds its
 * site with page, file or status, runs it through crawlFrom, or through newJob and crawl, and then
 * checks both the in-memory model and the files read back with lines and numberIn. Tests that loop
 * over cases clear the model before each run so that no case sees rows left by the one before.
 */
#include "crawler_fixture.h"

#include "common/base64.h"
#include "common/digest.h"

namespace corvane::test {
namespace {

TEST_F(CrawlerTest, ImageOnAnotherHostIsAResourceOnlyWithIncludePageResources) {
    // A second server gives the image a host of its own, so it lies outside the crawled site.
    LocalHttpServer away;
    away.server().Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("PNG", "image/png");
    });
    away.start();
    const std::string image = away.url("/pic.png");
    page("/", "<img src=\"" + image + "\">");

    struct Case {
        bool include;
        std::vector<std::string> resources, outer;
    } cases[] = {{true, {image}, {}}, {false, {}, {image}}};
    for (const auto& c : cases) {
        model.clear();
        observer = RecordingObserver{};
        crawlFrom("/", [&](CrawlJob& j) {
            j.settings.includePageResources = c.include;
            j.checkExternalLinks = true;
        });
        // The observer is woken once only in the case where the image becomes an outer link, and
        // never when it is taken as a resource.
        EXPECT_EQ(observer.wakes, c.include ? 0 : 1);
        EXPECT_EQ(resourceAddresses(), c.resources) << c.include;
        EXPECT_EQ(outerAddresses(), c.outer) << c.include;
        const auto bin = lines(datafile::kBinList);
        const auto outer = lines(datafile::kOuterList);
        if (c.include) {
            ASSERT_EQ(bin.size(), 7u);
            EXPECT_EQ(bin[0], "pic.png");
            EXPECT_EQ(bin[2], image);
            EXPECT_EQ(bin[5], "image/png");
            EXPECT_TRUE(outer.empty());
        } else {
            EXPECT_TRUE(bin.empty());
            // The outer record is the address, then four "(unchecked)" lines and a last line,
            // because checkExternalLinks is on in both cases.
            EXPECT_EQ(outer, (std::vector<std::string>{image, "(unchecked)", "(unchecked)", "(unchecked)",
                                                       "(unchecked)", "11"}));
            // Though it goes into the outer list, the image address is still put in the checked
            // list.
            EXPECT_TRUE(has(lines(datafile::kChecked), image));
        }
    }
}

// A quick setting switched during a run holds from the next link on, also
// for a target seen before: here one the page filter kept out while the
// keyword put it inside the site, and that is an external link without it.
TEST_F(CrawlerTest, KeywordSwitchedOffDuringARunDecidesATargetSeenBeforeAnew) {
    const std::string target = "http://other.invalid/kw/x.html";
    page("/", "<a href=\"" + target + "\">t</a><a href=\"/b.html\">b</a>");
    page("/b.html", "<a href=\"" + target + "\">t</a>");
    site.start();
    struct Switching : RecordingObserver {
        CrawlJob* job = nullptr;
        bool switchOff = false;
        void pageAdded(std::size_t row, const PageEntry& p) override {
            RecordingObserver::pageAdded(row, p);
            // Before the links of b.html are taken.
            if (switchOff && p.address.ends_with("/b.html")) job->quick.getKeyword = false;
        }
    };
    // Each fetch window size is tried both with the keyword kept on and switched off mid-run.
    for (const int window : {1, 4}) {
        for (const bool switchOff : {false, true}) {
            SCOPED_TRACE(std::to_string(window) + (switchOff ? " switched off" : " kept"));
            model.clear();
            Switching switching;
            switching.switchOff = switchOff;
            // The observer needs the job before the crawl starts, because its pageAdded hook
            // changes job->quick while the run is going.
            CrawlJob& run = newJob("/", &switching);
            switching.job = &run;
            run.settings.fetchWindow = window;
            run.settings.getKeyword = true;
            run.settings.keyword = "kw";
            // Together these keep the target out as a page while the keyword kw in its path makes
            // it count as inside the site.
            run.settings.filterPageSelect = 2;
            run.settings.filterPageText = "x.html";
            crawl();
            // Only the start page and b.html become pages in every case; the target is never
            // crawled.
            ASSERT_EQ(model.pages().size(), 2u);
            const bool listed = std::any_of(model.externalLinks.begin(), model.externalLinks.end(),
                                            [&](const ExternalLink& o) { return o.address == target; });
            // Listed as external only when switched off, since b.html's link to the target is
            // judged again once the keyword no longer holds.
            EXPECT_EQ(listed, switchOff);
        }
    }
}

TEST_F(CrawlerTest, QueryLinksFollowGetQuery) {
    page("/", R"(<a href="item.php?id=1">item</a>)");
    page("/item.php", "item");
    site.start();
    const std::string item = site.url("/item.php?id=1");
    for (bool getQuery : {false, true}) {
        model.clear();
        crawlFrom("/", [&](CrawlJob& j) { j.settings.getQuery = getQuery; });
        EXPECT_EQ(has(pageAddresses(), item), getQuery);
        // Ignored before it is recorded: no link number either.
        EXPECT_EQ(has(lines(datafile::kLinks), item), getQuery);
    }
    // Counted across both runs: only the getQuery run fetched the item, once.
    EXPECT_EQ(requestsOf("/item.php?id=1"), 1u);
}

TEST_F(CrawlerTest, TwoLinksToOneTargetGiveTwoPairLinesAndOneMapLine) {
    page("/", R"(<a href="a.html">a</a> <a href="a.html#top">top</a> <a href="mailto:me@example.com">me</a>)");
    page("/a.html", "a");
    crawlFrom("/");

    // from is the source's number in kLinks2, and to is the target's number in kLinks.
    const std::string from = numberIn(datafile::kLinks2, site.url("/"));
    const std::string to = numberIn(datafile::kLinks, site.url("/a.html"));
    const auto pairs = lines(datafile::kLinks3);
    // Each link gives its own pair line, and the #top fragment keeps the second one apart from the
    // first.
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), from + "^<" + to), 1);
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), from + "^<" + to + "#top"), 1);
    const auto map = lines(datafile::kLinks4);
    // The map line is written once for the source and target pair, however many links join them.
    EXPECT_EQ(std::count(map.begin(), map.end(), to + "^" + from), 1);
    const auto targets = lines(datafile::kLinks);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), site.url("/a.html")), 1);
    // The mail link is recorded, not followed.
    EXPECT_EQ(lines(datafile::kMail), std::vector<std::string>{base64EncodeText(from + "===mailto:me@example.com")});
    EXPECT_TRUE(model.externalLinks.empty());
}

TEST_F(CrawlerTest, PageRecordAndRowCarryTheAnalysedFields) {
    file("/notitle.html", "<html><body>x</body></html>", "text/html");
    site.server().Get("/nodate.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><a href=\"notitle.html\">x</a></html>", "text/html");
    });
    site.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Last-Modified", "Tue, 02 Jan 2024 03:04:05 GMT");
        res.set_content("<html><head><title>Top</title><meta name=\"description\" content=\"D\"></head>"
                        "<body><h1>H</h1><a href=\"nodate.html\">n</a></body></html>",
                        "text/html; charset=utf-8");
    });
    crawlFrom("/");

    const auto list = lines(datafile::kList);
    ASSERT_EQ(list.size(), 30u);
    // The start page: a default document with a server date (12:04:05 in Tokyo).
    EXPECT_EQ(base64DecodeText(list[0]), "Top");
    EXPECT_EQ(list[1], "0$$$" + site.url("/"));
    EXPECT_EQ(list[2], site.url("/") + "[default]");
    EXPECT_EQ(list[3].substr(0, 1), "*");
    EXPECT_EQ(model.pages()[0].date, "2024/01/02 12:04:05");
    EXPECT_EQ(model.pages()[0].dateValue, list[3]);
    EXPECT_EQ(list[5].substr(0, 26), "text/html; charset=utf-8#%");
    EXPECT_EQ(list[6], "13");
    // Offset 7 in a record holds the description, base64-encoded after a "dscr:" prefix.
    EXPECT_EQ(list[7], "dscr:" + base64EncodeText("D"));
    // Without a date the checksum of the body stands in; without a title the address.
    const std::string nodateBody = "<html><a href=\"notitle.html\">x</a></html>";
    EXPECT_EQ(list[12], site.url("/nodate.html"));
    EXPECT_EQ(list[13], "$" + std::to_string(pageChecksum(nodateBody)));
    EXPECT_EQ(list[14], std::to_string(nodateBody.size()));
    // Offset 1 is the row number joined by $$$ to the page that linked to it.
    EXPECT_EQ(list[11], "1$$$" + site.url("/"));
    // notitle.html has no title, so its address is base64-encoded in the title slot.
    EXPECT_EQ(base64DecodeText(list[20]), site.url("/notitle.html"));
    EXPECT_EQ(list[21], "2$$$" + site.url("/nodate.html"));
    EXPECT_EQ(observer.pages.size(), 3u);
    // The path list holds the single scheme, host and port origin of the site.
    EXPECT_EQ(lines(datafile::kPathList), std::vector<std::string>{"http://" + site.host() + ":" +
                                                                    std::to_string(site.port())});
}

}  // namespace
}  // namespace corvane::test
