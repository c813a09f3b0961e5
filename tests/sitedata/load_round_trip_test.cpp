/*
 * Crawls a small served site, finalises the run's data folder, loads it into a fresh model and
 * compares that model with the one the crawl built. serveSite gives every list at least one entry.
 * finaliseAndLoad has to follow the crawl, since it finalises the job's folder before loading. One
 * test lets the crawl finish; the other stops it early to check that the queue, checked list and
 * resume offer are kept.
 */
#include <gtest/gtest.h>

#include "crawl/crawler_fixture.h"
#include "sitedata/folder_structure.h"
#include "sitedata/finaliser.h"
#include "sitedata/site_loader.h"
#include "support/scripted_prompter.h"
#include "load_fixture.h"

// A crawl of a small site, finalised and loaded again, gives the model the
// crawl built.
namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// The crawler keeps a day count with its "*" mark, the loader as the bare
// number that the model describes; the same date either way.
std::string bareDay(const std::string& value) { return value.starts_with('*') ? value.substr(1) : value; }

// Applied to both sides before comparing, so a row matches whether or not its day count carries
// the "*" mark.
template <typename Row>
std::vector<Row> withBareDays(std::vector<Row> rows) {
    for (auto& r : rows) r.dateValue = bareDay(r.dateValue);
    return rows;
}

class RoundTripTest : public CrawlerTest {
protected:
    // The root links to a page, a nested page, a 404, a redirect, an outside address and a mail
    // address, and shows an image, so each list the loader reads gets records.
    void serveSite() {
        page("/", R"(<a href="a.html">a</a> <a href="sub/b.html">b</a> <a href="missing.html">gone</a>
                     <a href="old">moved</a> <a href="http://example.invalid/x">out</a>
                     <a href="mailto:info@example.invalid">mail</a> <img src="img/logo.png">)");
        site.server().Get("/a.html", [](const httplib::Request&, httplib::Response& res) {
            // A fixed Last-Modified gives this page a server date, which the first test checks
            // after loading.
            res.set_header("Last-Modified", "Tue, 02 Jan 2024 03:04:05 GMT");
            res.set_content(
                "<html><head><title>ページA</title><meta name=\"description\" content=\"説明\">"
                "<meta name=\"keywords\" content=\"k1,k2\"></head><body><h1>見出し</h1>"
                "<a href=\"sub/b.html#top\">b</a><a href=\"c.html\">c</a></body></html>",
                "text/html; charset=utf-8");
        });
        page("/sub/b.html", R"(<a href="../a.html">a</a> <img src="../img/logo.png">)");
        page("/c.html", R"(<a href="d.html">d</a>)");
        // Folders whose plain text order differs from the folder order.
        page("/d.html", R"(<a href="a/b/e.html">e</a> <a href="a-b/f.html">f</a>)");
        page("/a/b/e.html", "e");
        page("/a-b/f.html", "f");
        file("/img/logo.png", "PNGDATA", "image/png");
        redirect("/old", "/sub/b.html");
        status("/missing.html", 404);
    }

    // Finalises the run's folder and loads it as the last run's data.
    LoadResult finaliseAndLoad(SiteModel& loaded) {
        // The folder is finalised first; the load then reads "_TemporaryData" with an environment
        // rooted at the test's data path.
        finaliseTemporaryData(job->dataFolder);
        LoadOptions options;
        options.environment = {data.path(), data.path() / "CORVX.ini"};
        // The prompter answers with enter, yet the check below requires that no question was asked
        // at all.
        ScriptedPrompter prompter(ScriptedPrompter::enter);
        LoadResult r = loadSiteData("_TemporaryData", loaded, prompter, silentProgress(), options);
        EXPECT_TRUE(prompter.asked.empty());
        return r;
    }

    void expectSameLists(const SiteModel& loaded) {
        EXPECT_EQ(withBareDays(loaded.pages()), withBareDays(model.pages()));
        EXPECT_EQ(loaded.pageUrls().toVector(), model.pageUrls().toVector());
        EXPECT_EQ(withBareDays(loaded.resources()), withBareDays(model.resources()));
        EXPECT_EQ(loaded.externalLinks, model.externalLinks);
        EXPECT_EQ(loaded.errors, model.errors);
        EXPECT_EQ(loaded.redirects(), model.redirects());
        EXPECT_EQ(loaded.redirectTargets(), model.redirectTargets());
        EXPECT_EQ(loaded.mailLinks, model.mailLinks);
        EXPECT_EQ(loaded.fileFolders.sorted(), model.fileFolders.sorted());
        EXPECT_EQ(loaded.iconNames.toVector(), model.iconNames.toVector());
        EXPECT_EQ(loaded.linkTargets.toVector(), model.linkTargets.toVector());
        EXPECT_EQ(loaded.linkReferrers, model.linkReferrers);
        EXPECT_EQ(loaded.linkSources.toVector(), model.linkSources.toVector());
        EXPECT_EQ(loaded.linkPairs.toVector(), model.linkPairs.toVector());
        // The link map text holds the crawl's pairs, each once.
        std::vector<std::string> map;
        std::size_t start = 0;
        // Splits the text at each newline; any piece after the last newline is not taken.
        for (std::size_t end; (end = loaded.linkMapText.find('\n', start)) != std::string::npos; start = end + 1)
            map.push_back(loaded.linkMapText.substr(start, end - start));
        // Sorted before comparing, so order is ignored, but each pair must appear as often as in
        // the crawl's map.
        std::sort(map.begin(), map.end());
        EXPECT_EQ(map, model.linkMap.sorted());
        // The folder list and totals of the folder step, in its order.
        EXPECT_EQ(loaded.folderPaths.toVector(), model.folderPaths.toVector());
        EXPECT_EQ(loaded.folderInfos, model.folderInfos);
        EXPECT_EQ(loaded.folders, model.folders);
    }

    void expectSameGroups(const FolderStructure& loaded) {
        const FolderStructure& built = *job->folders;
        // Groups are compared by position, so the loader must rebuild them in the order the crawl
        // built them.
        ASSERT_EQ(loaded.groups().size(), built.groups().size());
        for (std::size_t i = 0; i < built.groups().size(); ++i) {
            SCOPED_TRACE(built.groups()[i].caption);
            const auto& a = loaded.groups()[i];
            const auto& b = built.groups()[i];
            EXPECT_EQ(a.caption, b.caption);
            EXPECT_EQ(a.subFolders, b.subFolders);
            EXPECT_EQ(a.files, b.files);
        }
    }
};

TEST_F(RoundTripTest, FinishedCrawlLoadsAsItWasBuilt) {
    serveSite();
    crawlFrom("/");
    ASSERT_GE(model.pages().size(), 5u);
    ASSERT_FALSE(model.errors.empty());
    ASSERT_FALSE(model.redirects().empty());
    ASSERT_FALSE(model.externalLinks.empty());
    ASSERT_FALSE(model.mailLinks.empty());
    ASSERT_TRUE(job->folders);

    SiteModel loaded;
    const LoadResult r = finaliseAndLoad(loaded);
    ASSERT_TRUE(r.loaded()) << r.failure;
    expectSameLists(loaded);
    expectSameGroups(*r.folders);
    // Nothing left to fetch: no resume files, nothing to resume.
    EXPECT_FALSE(fs::exists(job->dataFolder / datafile::kRequests));
    EXPECT_FALSE(fs::exists(job->dataFolder / datafile::kChecked));
    EXPECT_TRUE(loaded.queue.empty());
    EXPECT_FALSE(r.resumeOffered);
    EXPECT_EQ(loaded.identity.checked, job->finishedCount);
    EXPECT_EQ(loaded.identity.unchecked, 0);
    EXPECT_EQ(loaded.identity.startAddress, site.url("/"));
    EXPECT_EQ(r.startPage, 0u);
    // The page with a server date keeps it as a day count.
    const auto a = loaded.pageIndexOf(site.url("/a.html"));
    ASSERT_TRUE(a);
    // The GMT Last-Modified of 03:04:05 is expected as 12:04:05, so the expectation assumes a
    // local zone nine hours ahead of GMT.
    EXPECT_EQ(loaded.pages()[*a].date, "2024/01/02 12:04:05");
    EXPECT_EQ(loaded.pages()[*a].description, "説明");
}

TEST_F(RoundTripTest, StoppedCrawlKeepsItsQueueAndCheckedList) {
    serveSite();
    site.start();
    newJob("/");
    // The crawl is asked to stop when the observer sees the text "チェック済み2", leaving pages still
    // queued.
    observer.onText = [this](const std::string& text) {
        if (text == "チェック済み2") job->stopRequested = true;
    };
    crawl();
    // A remaining count above zero shows the stop came before the crawl ended; without it the
    // resume checks below would test nothing.
    ASSERT_GT(job->remainingCount, 0);

    SiteModel loaded;
    const LoadResult r = finaliseAndLoad(loaded);
    ASSERT_TRUE(r.loaded()) << r.failure;
    expectSameLists(loaded);
    expectSameGroups(*r.folders);
    EXPECT_EQ(loaded.queue.toVector(), model.queue.toVector());
    EXPECT_EQ(loaded.checked.toVector(), model.checked.toVector());
    EXPECT_EQ(loaded.identity.checked, job->finishedCount);
    EXPECT_EQ(loaded.identity.unchecked, job->remainingCount);
    EXPECT_TRUE(r.resumeOffered);
}

}  // namespace
}  // namespace corvane::test
