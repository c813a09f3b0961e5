/*
 * Checks that the crawler's fetch window, the number of requests it may have open at once, changes
 * nothing the crawl records. WindowSite serves pages, resources, redirects, a redirect to another
 * site and failures, each slowed by a delay keyed to its path so that answers come back out of
 * order. Each test builds CrawlJob runs, with newRun or by hand, and hands them to runCrawler. It
 * then compares the data folders, read through folderFiles, against a run with a window of 1. One
 * fixture site serves every run of a test, so its request log is sliced by index to tell the runs
 * apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "crawl/crawler.h"
#include "url/url_parts.h"
#include "sitedata/data_files.h"
#include "sitedata/record_file.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"
#include "views/crawl_status_texts.h"

// Requests sent ahead must leave every result exactly as one request at a
// time does: the same files, byte for byte, from the same set of requests.
namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// A site where answers come back out of order: pages of every kind the
// crawl treats differently, each delayed by a few milliseconds that depend
// on its address.
class WindowSite {
public:
    WindowSite() {
        // Fixture files come from the folder named by CORVANE_TEST_DATA, or from tests/data
        // relative to the working directory when the variable is unset.
        const char* data = std::getenv("CORVANE_TEST_DATA");
        root_ = fs::path(data ? data : "tests/data") / "site";
        auto& s = site.server();
        // Everything under root_ is served below /fixture, so the crawl also walks a real folder
        // tree besides the pages built in code.
        s.set_mount_point("/fixture", root_.string());
        // A folder address without its slash redirects to the slash form.
        s.Get("/fixture/sub", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/fixture/sub/"); });

        // The start page links to every kind of target below: 30 plain pages, a folder with and
        // without its slash, redirects, a 404, a PDF, pictures and a link to another host.
        std::string index = "<html><head><title>start</title><link rel=stylesheet href=\"main.css\"></head><body>"
                            "<a href=\"fixture/index.html\">fixture</a>";
        for (int i = 0; i < 30; ++i) index += "<a href=\"p" + std::to_string(i) + ".html\">p</a>";
        index += "<a href=\"dir\">dir</a><a href=\"dir/\">dir/</a><a href=\"moved.html\">moved</a>"
                 "<a href=\"away.html\">away</a><a href=\"gone.html\">gone</a><a href=\"doc.pdf\">pdf</a>"
                 "<img src=\"pic.php\"><img src=\"broken.png\"><img src=\"old.png\"><a href=\"http://127.0.0.9:9/x.html\">x</a>"
                 // also a picture of the style sheet, taken there first
                 "<img src=\"img/bg.png\">"
                 "</body></html>";
        pageAt("/", index);
        for (int i = 0; i < 30; ++i) {
            const std::string n = std::to_string(i);
            std::string body = "<html><head><title>page " + n + "</title></head><body><h1>h" + n + "</h1>";
            // The next-page link of page i is (i*7+3)%30; for example, p0 links p3 and p1 links
            // p10. Since 7 and 30 share no factor, each page is linked from exactly one other page
            // this way.
            body += "<a href=\"p" + std::to_string((i * 7 + 3) % 30) + ".html\">next</a>";
            body += "<a href=\"deep/q" + n + ".html\">deep</a><img src=\"img" + std::to_string(i % 4) + ".png\">";
            // Pages 0, 5, 10, 15, 20 and 25 also link themselves with a query string, which gives
            // the crawl addresses that differ only in the query.
            if (i % 5 == 0) body += "<a href=\"p" + n + ".html?x=1\">query</a>";
            body += "</body></html>";
            pageAt("/p" + n + ".html", body);
            // Each deep page links back up to its own page, so every page is reached along more
            // than one path.
            pageAt("/deep/q" + n + ".html", "<html><title>q" + n + "</title><a href=\"../p" + n + ".html\">up</a></html>");
        }
        s.Get("/dir", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/dir/"); });
        pageAt("/dir/", "<html><title>dir</title><a href=\"../p1.html\">p1</a></html>");
        s.Get("/moved.html", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/p2.html"); });
        other.server().Get("/away", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><title>away</title></html>", "text/html");
        });
        // other is started here so that it has an address by the time /away.html asks for
        // other.url.
        other.start();
        s.Get("/away.html", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(other.url("/away"));
        });
        s.Get("/old.png", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/img1.png"); });
        // The 404 goes through delay as well, so errors come back out of order too.
        s.Get("/gone.html", [this](const httplib::Request&, httplib::Response& res) {
            delay("/gone.html");
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        fileAt("/doc.pdf", "%PDF-1.4 body", "application/pdf");
        // The style sheet names img/bg.png, which the start page also shows, and imports
        // extra.css, whose img0.png the pages show as well. A resource can therefore be reached
        // from a page and from CSS.
        fileAt("/main.css", "body{background:url(img/bg.png)} @import \"extra.css\";", "text/css");
        fileAt("/extra.css", "h1{background:url(img0.png)}", "text/css");
        fileAt("/img/bg.png", "bg", "image/png");
        for (int i = 0; i < 4; ++i) fileAt("/img" + std::to_string(i) + ".png", "png" + std::to_string(i), "image/png");
        // A "picture" that answers with a page.
        pageAt("/pic.php", "<html><title>pic</title></html>");
        // Started only after every route is registered, so no request can reach a missing handler.
        site.start();
    }

    std::string url(const std::string& path) const { return site.url(path); }

    // Method and path of every request since `from`, with how often each came.
    std::map<std::string, int> requestCounts(std::size_t from = 0) const {
        std::map<std::string, int> out;
        const auto seen = site.requests();
        // Keys look like "GET /p3.html"; a key with a count above 1 shows a request that was sent
        // more than once.
        for (std::size_t i = from; i < seen.size(); ++i) ++out[seen[i].method + " " + seen[i].target];
        return out;
    }
    // The most requests one of the delayed paths had open at once.
    int mostAtOnce() const { return mostAtOnce_; }
    // Called before each run, so the high-water mark belongs to that run alone.
    void resetMostAtOnce() { mostAtOnce_ = 0; }
    std::size_t requestCount() const { return site.requests().size(); }

    LocalHttpServer site;
    LocalHttpServer other;  // another site

private:
    // open_ counts the delayed handlers running right now. The loop raises mostAtOnce_ to that
    // count unless another thread already raised it further; a failed compare_exchange_weak
    // reloads `most`, and the loop ends once `now <= most`. Redirect handlers do not pass through
    // here and are not counted.
    void delay(const std::string& path) {
        const int now = ++open_;
        int most = mostAtOnce_;
        while (now > most && !mostAtOnce_.compare_exchange_weak(most, now)) {
        }
        // Sleeps 1 to 6 ms, fixed for each path, so one path always answers at the same speed
        // while different paths overtake each other.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + std::hash<std::string>{}(path) % 6));
        --open_;
    }
    void pageAt(const std::string& path, const std::string& body) { fileAt(path, body, "text/html"); }
    void fileAt(const std::string& path, const std::string& body, const std::string& type) {
        site.server().Get(path, [this, path, body, type](const httplib::Request&, httplib::Response& res) {
            delay(path);
            res.set_content(body, type);
        });
    }

    fs::path root_;
    std::atomic<int> open_{0};
    std::atomic<int> mostAtOnce_{0};
};

// Model and job share one heap allocation, so the model the job refers to keeps its address when
// the run is returned from newRun.
struct CrawlRunFiles {
    SiteModel model;
    std::unique_ptr<CrawlJob> job;
    fs::path folder;
};

// Sets the start address both in the crawl settings and in the fetch settings. The window is the
// only value that differs between otherwise equal runs.
std::unique_ptr<CrawlRunFiles> newRun(const WindowSite& site, const fs::path& folder, int window) {
    auto run = std::make_unique<CrawlRunFiles>();
    run->job = std::make_unique<CrawlJob>(run->model);
    CrawlJob& job = *run->job;
    const std::string start = site.url("/");
    job.settings.startAddress = start;
    job.settings.startFolder = startFolderOf(start);
    job.settings.startDepth = depthOf(start);
    job.settings.fetchWindow = window;
    job.fetch.startAddress = start;
    job.dataFolder = folder;
    run->folder = folder;
    return run;
}

// Every file of a data folder. In the description the start date and the
// folder's own path are masked: a second run differs in those alone.
std::map<std::string, std::string> folderFiles(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string bytes = readFileBytes(entry.path());
        if (entry.path().filename() == datafile::kDescription) {
            const auto at = bytes.find("MissionDate=");
            // Masks from "MissionDate=" up to the next '\r'. If no '\r' follows, find gives npos
            // and replace clamps the count, so the mask runs to the end of the file.
            if (at != std::string::npos) bytes.replace(at, bytes.find('\r', at) - at, "MissionDate=*");
            const std::string path = folder.string();
            // Each hit is replaced by "*" and the search resumes at that star, so the shorter text
            // is never searched twice.
            for (auto p = bytes.find(path); p != std::string::npos; p = bytes.find(path, p)) bytes.replace(p, path.size(), "*");
        }
        out[entry.path().filename().string()] = bytes;
    }
    return out;
}

// gtest builds a new fixture for each test, so each test gets its own site, request log and
// temporary data folder.
class CrawlerWindowTest : public ::testing::Test {
protected:
    CrawlerWindowTest() {
        ::setenv("no_proxy", "*", 1);
        ::setenv("NO_PROXY", "*", 1);
    }
    WindowSite site;
    TempDir data;
};

TEST_F(CrawlerWindowTest, EveryWindowWritesTheFilesOfTheSequentialCrawl) {
    // The run with window 1 is the reference: its request counts and files are what every wider
    // window must reproduce.
    auto one = newRun(site, data.path() / "one", 1);
    runCrawler(*one->job);
    ASSERT_EQ(one->job->failure, "");
    const auto sequentialRequests = site.requestCounts();
    // With a window of 1, no two delayed requests ever overlap.
    EXPECT_EQ(site.mostAtOnce(), 1);
    const auto expected = folderFiles(one->folder);
    // The site exercises what it should: pages, resources, errors, redirects.
    ASSERT_GT(one->model.pages().size(), 60u);
    ASSERT_FALSE(one->model.resources().empty());
    ASSERT_FALSE(one->model.errors.empty());
    ASSERT_GE(one->model.redirects().size(), 2u);

    for (int window : {2, 8, 16}) {
        SCOPED_TRACE("window " + std::to_string(window));
        // The site keeps logging across runs, so only requests after this index belong to the
        // current run.
        const std::size_t before = site.requestCount();
        site.resetMostAtOnce();
        auto run = newRun(site, data.path() / ("w" + std::to_string(window)), window);
        runCrawler(*run->job);
        ASSERT_EQ(run->job->failure, "");
        // The same requests, each as often; several of them at once.
        EXPECT_EQ(site.requestCounts(before), sequentialRequests);
        // More than one request open at once proves the window was actually used, not merely set.
        EXPECT_GT(site.mostAtOnce(), 1);
        const auto files = folderFiles(run->folder);
        // Equal file counts, then byte-equal contents for each name, mean that no file is missing,
        // extra or different.
        ASSERT_EQ(files.size(), expected.size());
        for (const auto& [name, bytes] : expected) {
            ASSERT_TRUE(files.contains(name)) << name;
            EXPECT_TRUE(files.at(name) == bytes) << name << " differs";
        }
        EXPECT_EQ(run->job->finishedCount, one->job->finishedCount);
    }
}

TEST_F(CrawlerWindowTest, AStopWithRequestsInFlightKeepsTheFilesWholeAndTheResumeCompletes) {
    // A complete sequential crawl supplies the set of pages the stopped and resumed runs must end
    // up with.
    auto full = newRun(site, data.path() / "full", 1);
    runCrawler(*full->job);
    std::set<std::string> allPages;
    for (const auto& p : full->model.pages()) allPages.insert(p.address);

    struct StopAfter : CrawlObserver {
        CrawlJob* job = nullptr;
        void progress(const CrawlProgress& p) override {
            // Requests a stop once the first progress text shows twelve entries checked; requests
            // already sent ahead are still open at that moment.
            if (progressTexts(p)[0] == "チェック済み12") job->stopRequested = true;
        }
    } stopper;
    auto run = std::make_unique<CrawlRunFiles>();
    // This job is built with the observer, which newRun cannot pass, so newRun is used below only
    // to copy settings and a folder.
    run->job = std::make_unique<CrawlJob>(run->model, stopper);
    stopper.job = run->job.get();
    const auto base = newRun(site, data.path() / "stopped", 8);
    run->job->settings = base->job->settings;
    run->job->fetch = base->job->fetch;
    run->job->dataFolder = base->folder;
    runCrawler(*run->job);
    ASSERT_EQ(run->job->failure, "");
    // Exactly 12, even though a window of 8 had further answers in flight; those answers are not
    // counted as finished.
    EXPECT_EQ(run->job->finishedCount, 12);
    EXPECT_GT(run->job->remainingCount, 0);
    // Whole records only: every list reads back as many rows as were shown.
    const auto list = readWholeLines(base->folder / datafile::kList);
    // The list holds ten lines per page, so a record cut off part-way would leave a remainder
    // here.
    EXPECT_EQ(list.size() % 10, 0u);
    EXPECT_EQ(list.size() / 10, run->model.pages().size());

    // The resume takes the stopped run's files and lists and goes to the end.
    SiteModel& model = run->model;
    // The resumed job reuses the stopped run's model and folder, so pages recorded before the stop
    // must not be recorded again.
    auto resumed = std::make_unique<CrawlJob>(model);
    resumed->settings = run->job->settings;
    resumed->fetch = run->job->fetch;
    resumed->dataFolder = base->folder;
    resumed->resume = true;
    runCrawler(*resumed);
    ASSERT_EQ(resumed->failure, "");
    EXPECT_EQ(resumed->remainingCount, 0);
    std::set<std::string> pages;
    for (const auto& p : model.pages()) pages.insert(p.address);
    EXPECT_EQ(pages, allPages);
    // The set drops duplicates, so a larger vector than set means a page was recorded twice.
    EXPECT_EQ(model.pages().size(), allPages.size()) << "a page was recorded twice";
}

TEST_F(CrawlerWindowTest, AFailedRequestSentAheadIsReportedAsInItsTurn) {
    // a.html answers after the time-out, b.html with a failure status.
    LocalHttpServer local;
    local.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><a href=\"a.html\">a</a><a href=\"b.html\">b</a><a href=\"c.html\">c</a></html>",
                        "text/html");
    });
    local.server().Get("/a.html", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        res.set_content("<html><title>late</title></html>", "text/html");
    });
    local.server().Get("/b.html", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content("busy", "text/plain");
    });
    local.server().Get("/c.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><title>c</title></html>", "text/html");
    });
    local.start();
    // Data folder contents keyed by window, compared after both runs.
    std::map<int, std::map<std::string, std::string>> results;
    for (int window : {1, 4}) {
        SCOPED_TRACE("window " + std::to_string(window));
        SiteModel model;
        CrawlJob job(model);
        const std::string start = local.url("/");
        job.settings.startAddress = start;
        job.settings.startFolder = startFolderOf(start);
        job.settings.startDepth = depthOf(start);
        job.settings.fetchWindow = window;
        job.fetch.startAddress = start;
        // 300 ms is well under the 900 ms a.html takes, so a.html always times out.
        job.fetch.receiveTimeout = std::chrono::milliseconds(300);
        job.dataFolder = data.path() / ("u" + std::to_string(window));
        runCrawler(job);
        ASSERT_EQ(job.failure, "");
        // a.html comes first even with window 4, where b.html's 503 arrives long before a.html's
        // time-out: errors are recorded in link order, not in answer order.
        ASSERT_EQ(model.errors.size(), 2u);
        EXPECT_EQ(model.errors[0].address, local.url("/a.html"));
        EXPECT_EQ(model.errors[0].message, "(No Response)");
        EXPECT_EQ(model.errors[1].message, "HTTP/1.1 503 Service Unavailable");
        // Only the start page and c.html are recorded as pages.
        EXPECT_EQ(model.pages().size(), 2u);
        results[window] = folderFiles(job.dataFolder);
    }
    // Sizes are checked first because results[4][name] would otherwise add an empty entry for a
    // missing name.
    ASSERT_EQ(results[1].size(), results[4].size());
    for (const auto& [name, bytes] : results[1]) EXPECT_TRUE(results[4][name] == bytes) << name << " differs";
}

}  // namespace
}  // namespace corvane::test
