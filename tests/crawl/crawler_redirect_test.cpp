#include "crawler_fixture.h"

namespace corvane::test {
namespace {

TEST_F(CrawlerTest, StartAddressAnsweredByItsSlashFormIsCrawledUnderThatForm) {
    redirect("/dir", "/dir/");
    page("/dir/", R"(<a href="sub.html">in</a> <a href="/other.html">out</a>)");
    page("/dir/sub.html", "sub");
    page("/other.html", "other");
    crawlFrom("/dir");

    const std::string slash = site.url("/dir/");
    EXPECT_EQ(job->settings.startAddress, slash);
    EXPECT_EQ(job->settings.startFolder, slash);
    EXPECT_EQ(observer.addressBox, std::vector<std::string>{slash});
    // No redirect row: only the trailing "/" differs.
    EXPECT_TRUE(model.redirects().empty());
    EXPECT_EQ(pageAddresses(), (std::vector<std::string>{slash + "[default]", slash + "sub.html"}));
    EXPECT_EQ(lines(datafile::kList).at(2), slash + "[default]");
    // Both forms count as handled.
    EXPECT_TRUE(model.checked.contains(slash));
    EXPECT_TRUE(model.checked.contains(site.url("/dir")));
    // The site now begins at the folder, so a page beside it is outside.
    EXPECT_EQ(outerAddresses(), std::vector<std::string>{site.url("/other.html")});
    EXPECT_EQ(requestsOf("/other.html"), 0u);
}

TEST_F(CrawlerTest, RedirectInsideTheSiteIsOneRowWithLinkLinesAndItsTargetQueued) {
    page("/", R"(<a href="old.html">old</a>)");
    redirect("/old.html", "/new.html");
    // The target links back to the source: it is fetched again, as the
    // redirect leaves it unhandled, yet adds no second row.
    page("/new.html", R"(<a href="old.html">again</a>)");
    crawlFrom("/");

    const std::string source = site.url("/old.html");
    const std::string target = site.url("/new.html");
    EXPECT_EQ(requestsOf("/old.html"), 2u);
    ASSERT_EQ(model.redirects().size(), 1u);
    EXPECT_EQ(model.redirects()[0], (Redirect{source, target, 0}));
    EXPECT_EQ(observer.redirects.size(), 1u);
    EXPECT_EQ(lines(datafile::kRedirect), (std::vector<std::string>{source, target}));

    const std::string from = numberIn(datafile::kLinks2, source);
    const std::string to = numberIn(datafile::kLinks, target);
    EXPECT_TRUE(has(lines(datafile::kLinks3), from + "^<" + to));
    EXPECT_TRUE(has(lines(datafile::kLinks4), to + "^" + from + "~!"));
    EXPECT_TRUE(has(lines(datafile::kRequests), target));
    EXPECT_EQ(pageAddresses(), (std::vector<std::string>{site.url("/") + "[default]", target}));
}

TEST_F(CrawlerTest, RedirectOutsideTheSiteFollowsIncludePageResources) {
    LocalHttpServer away;
    away.server().Get("/x.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html></html>", "text/html");
    });
    away.start();
    const std::string outside = away.url("/x.html");
    page("/", R"(<a href="go.html">go</a>)");
    redirect("/go.html", outside);

    struct Case {
        bool includePageResources;
        std::vector<std::string> outer;
    } cases[] = {{true, {outside}}, {false, {}}};
    for (const auto& c : cases) {
        model.clear();
        observer = RecordingObserver{};
        crawlFrom("/", [&](CrawlJob& j) { j.settings.includePageResources = c.includePageResources; });
        EXPECT_EQ(outerAddresses(), c.outer) << c.includePageResources;
        ASSERT_EQ(model.redirects().size(), 1u);
        EXPECT_EQ(model.redirects()[0].outside, c.includePageResources ? 1 : 0);
        // The file keeps no outside mark; the loader finds it again.
        EXPECT_EQ(lines(datafile::kRedirect).at(1), outside);
    }
}

}  // namespace
}  // namespace corvane::test
