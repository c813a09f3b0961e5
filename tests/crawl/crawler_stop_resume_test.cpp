#include "crawler_fixture.h"

#include "sitedata/finaliser.h"
#include "sitedata/folder_structure.h"
#include "sitedata/run_description.h"
#include "sitedata/run_preparation.h"
#include "sitedata/site_loader.h"
#include "support/scripted_prompter.h"

namespace corvane::test {
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(CrawlerTest, StopDuringAnalysisTakesThePageBackOut) {
    page("/", R"(<a href="a.html">a</a>)");
    page("/a.html", "a");
    site.start();
    newJob("/");
    observer.onText = [this](const std::string& text) {
        if (endsWith(text, "を解析中 ...")) job->stopRequested = true;
    };
    crawl();

    const std::string start = site.url("/");
    EXPECT_TRUE(model.pages().empty());
    EXPECT_EQ(observer.removedPages, std::vector<std::size_t>{0});
    EXPECT_FALSE(model.checked.contains(start));
    EXPECT_TRUE(has(observer.statuses, "停止"));
    // No record is written, so that loading the files for a resume does
    // not hold the page it fetches again; Chkd takes the address back out.
    EXPECT_TRUE(lines(datafile::kList).empty());
    EXPECT_EQ(lines(datafile::kChecked), (std::vector<std::string>{start, "[dele]" + start}));
    // No link was taken; the entry stays queued so that nothing is lost.
    EXPECT_TRUE(lines(datafile::kLinks).empty());
    EXPECT_TRUE(lines(datafile::kDequeued).empty());
    EXPECT_EQ(job->finishedCount, 0);
    EXPECT_EQ(job->remainingCount, 1);
    EXPECT_EQ(requestsOf("/a.html"), 0u);

    // A resume fetches the page the stop cut short, and goes on from it.
    observer = RecordingObserver{};
    newJob("/");
    job->resume = true;
    crawl();
    EXPECT_EQ(requestsOf("/"), 2u);
    EXPECT_EQ(requestsOf("/a.html"), 1u);
    EXPECT_EQ(pageAddresses().size(), 2u);
}

TEST_F(CrawlerTest, StopWhileReadingABodyKeepsThePageForTheResume) {
    page("/", R"(<a href="a.html">a</a>)");
    page("/a.html", "a");
    site.start();
    newJob("/");
    observer.onText = [this](const std::string& text) {
        if (text.find("からデータを読み込んでいます") != std::string::npos) job->stopRequested = true;
    };
    crawl();
    EXPECT_TRUE(model.pages().empty());
    EXPECT_TRUE(lines(datafile::kDequeued).empty());
    EXPECT_EQ(job->remainingCount, 1);

    observer = RecordingObserver{};
    newJob("/");
    job->resume = true;
    crawl();
    EXPECT_EQ(pageAddresses().size(), 2u);
    EXPECT_EQ(job->remainingCount, 0);
}

TEST_F(CrawlerTest, StopWhileTakingLinksTakesThePagesLinksFirst) {
    page("/", R"(<a href="a.html">a</a><a href="b.html">b</a><a href="c.html">c</a>)");
    page("/a.html", "a");
    page("/b.html", "b");
    page("/c.html", "c");
    site.start();
    newJob("/");
    observer.analysisGaugeShown = false;  // the share then goes into the status text
    observer.onText = [this](const std::string& text) {
        if (text.find("%完了)") != std::string::npos) job->stopRequested = true;
    };
    crawl();
    // Stopped after the first link, the page still queued the other two and
    // left the queue, so the resume finds every page once.
    EXPECT_EQ(pageAddresses().size(), 1u);
    EXPECT_EQ(lines(datafile::kRequests).size(), 4u);
    EXPECT_EQ(requestsOf("/b.html"), 0u);

    observer = RecordingObserver{};
    newJob("/");
    job->resume = true;
    crawl();
    EXPECT_EQ(pageAddresses().size(), 4u);
    for (const char* path : {"/", "/a.html", "/b.html", "/c.html"}) EXPECT_EQ(requestsOf(path), 1u) << path;
}

TEST_F(CrawlerTest, SkipDropsTheRestOfThePageOnly) {
    page("/", R"(<a href="a.html">a</a><a href="b.html">b</a>)");
    page("/a.html", R"(<a href="c.html">c</a>)");
    page("/b.html", "b");
    page("/c.html", "c");
    site.start();
    newJob("/");
    bool skipped = false;
    observer.onText = [&](const std::string& text) {
        if (!skipped && endsWith(text, "を解析中 ...")) job->skipRequested = skipped = true;
    };
    crawl();
    // The start page lost all its links; the run went on to nothing more.
    EXPECT_EQ(pageAddresses(), std::vector<std::string>{site.url("/") + "[default]"});
    EXPECT_FALSE(job->skipRequested);
}

TEST_F(CrawlerTest, ResumeSkipsHandledEntriesAndContinuesTheFinishedCount) {
    page("/", R"(<a href="a.html">a</a> <a href="b.html">b</a>)");
    page("/a.html", "a");
    page("/b.html", "b");
    site.start();
    newJob("/");
    observer.onText = [this](const std::string& text) {
        if (text == "チェック済み1") job->stopRequested = true;
    };
    crawl();
    ASSERT_EQ(job->finishedCount, 1);
    ASSERT_EQ(job->remainingCount, 2);

    observer = RecordingObserver{};
    newJob("/");
    job->resume = true;
    crawl();

    const std::string start = site.url("/");
    EXPECT_EQ(requestsOf("/"), 1u);
    EXPECT_EQ(requestsOf("/a.html"), 1u);
    EXPECT_EQ(job->finishedCount, 3);
    EXPECT_EQ(job->remainingCount, 0);
    EXPECT_EQ(DescriptionFile(job->dataFolder / std::string(datafile::kDescription)).read().finished, 3);
    // The start address was queued again and passed over as handled.
    EXPECT_TRUE(has(observer.statuses, "エントリポイントを探しています...(3)"));
    const auto requested = lines(datafile::kRequests);
    EXPECT_EQ(std::count(requested.begin(), requested.end(), start), 2);
    EXPECT_EQ(lines(datafile::kDequeued).size(), 4u);
    EXPECT_EQ(model.pages().size(), 3u);
    EXPECT_EQ(lines(datafile::kList).size(), 30u);
    // Appending kept the icon list whole.
    EXPECT_EQ(lines(datafile::kIcons).size(), datafile::kInitialIconKeys.size());
}

}  // namespace
}  // namespace corvane::test

namespace corvane::test {
namespace {

// The re-check's totals reach the files: finalised and loaded again they
// are what a count of all the files gives, also when the run was handed no
// folder tree and had to make its own.
TEST_F(CrawlerTest, RecheckHangsNewFilesIntoTheTreeAndItsFiles) {
    page("/", R"(<a href="sub/a.html">a</a> <a href="b.html">b</a>)");
    page("/b.html", "b");
    bool recovered = false;
    site.server().Get("/sub/a.html", [&recovered](const httplib::Request&, httplib::Response& res) {
        if (!recovered) {
            res.status = 500;
            res.set_content("busy", "text/plain");
        } else {
            res.set_content("<html><title>A</title></html>", "text/html");
        }
    });
    for (bool handedTree : {true, false}) {
        SCOPED_TRACE(handedTree ? "handed the tree" : "no tree");
        recovered = false;
        model = SiteModel();
        std::filesystem::remove_all(data.path() / datafile::kTemporaryFolder);
        crawlFrom("/");
        ASSERT_EQ(model.errors.size(), 1u);
        const std::size_t foldersBefore = model.folderPaths.size();
        EXPECT_FALSE(model.folderPaths.contains(site.url("/sub")));
        const std::size_t fetchesBefore = requestsOf("/b.html");
        // Saved before the re-check: its totals are on file already.
        finaliseTemporaryData(job->dataFolder);

        recovered = true;
        prepareErrorRecheck(model, job->dataFolder);
        auto folders = job->folders;
        newJob("/");
        job->resume = job->recheck = true;
        if (handedTree) job->folders = folders;
        crawl();

        EXPECT_TRUE(model.errors.empty());
        EXPECT_TRUE(has(pageAddresses(), site.url("/sub/a.html")));
        EXPECT_EQ(model.folderPaths.size(), foldersBefore + 1);
        EXPECT_EQ(requestsOf("/b.html"), fetchesBefore);

        FolderStructure counted;
        counted.buildFolders(model.fileFolders.sorted());
        counted.buildDirectoryInformation(model.pages(), model.resources());
        EXPECT_EQ(model.folderPaths.toVector(), counted.folders());
        EXPECT_EQ(model.folderInfos, counted.infoLines());

        finaliseTemporaryData(job->dataFolder);
        SiteModel loaded;
        LoadOptions options;
        options.environment = {data.path(), data.path() / "CORVX.ini"};
        ScriptedPrompter prompter(ScriptedPrompter::enter);
        ASSERT_TRUE(loadSiteData(datafile::kTemporaryFolder, loaded, prompter, silentProgress(), options).loaded());
        EXPECT_EQ(loaded.folderPaths.toVector(), counted.folders());
        EXPECT_EQ(loaded.folderInfos, counted.infoLines());
        EXPECT_TRUE(loaded.errors.empty());
    }
}

}  // namespace
}  // namespace corvane::test

namespace corvane::test {
namespace {

// A site that makes up new addresses without end: the page limit ends the
// run as a stop does, and a resume with a higher limit goes on from there.
TEST_F(CrawlerTest, ThePageLimitEndsTheRunAsAStopDoes) {
    site.server().Get(R"(/n(\d+)\.html)", [](const httplib::Request& req, httplib::Response& res) {
        const int n = std::stoi(req.matches[1]);
        res.set_content("<html><body><a href=\"n" + std::to_string(n + 1) + ".html\">next</a><a href=\"n" +
                            std::to_string(n + 1000) + ".html\">far</a></body></html>",
                        "text/html");
    });
    crawlFrom("/n0.html", [](CrawlJob& j) { j.maxPages = 5; });
    EXPECT_TRUE(job->pageLimitReached);
    EXPECT_EQ(model.pages().size(), 5u);
    EXPECT_GT(job->remainingCount, 0);

    newJob("/n0.html");
    job->resume = true;
    job->maxPages = 8;
    crawl();
    EXPECT_TRUE(job->pageLimitReached);
    EXPECT_EQ(model.pages().size(), 8u);
    EXPECT_EQ(lines(datafile::kList).size(), 8u * datafile::kPageLines);
}

}  // namespace
}  // namespace corvane::test
