/*
 * Serves pages from a local HTTP server, runs the crawler against it with its data folder in a
 * temporary folder, and records every observer callback. A test registers routes with page, file,
 * status or redirect, then either calls crawlFrom or calls newJob, adjusts the job and calls
 * crawl. Afterwards the helpers read the site model, the job's data files and the server's request
 * log. A job must exist before crawl, lines or numberIn are called.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "crawl/crawler.h"
#include "url/url_parts.h"
#include "sitedata/data_files.h"
#include "sitedata/field_forms.h"
#include "sitedata/record_file.h"
#include "views/crawl_status_texts.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"

// A crawl against a site served on 127.0.0.1, with the data folder in a
// temporary folder and an observer that keeps what it was shown.
namespace corvane::test {

// Appends each callback's argument to its own vector in call order; the row indexes given to
// pageAdded, redirectAdded and iconAdded are dropped, while removed and outside rows are kept.
struct RecordingObserver : CrawlObserver {
    std::vector<std::string> statuses;
    std::vector<std::string> addressBox;
    std::vector<std::size_t> removedPages;
    std::vector<PageEntry> pages;
    std::vector<Redirect> redirects;
    std::vector<std::size_t> outsideRedirects;
    std::vector<std::pair<std::string, std::string>> icons;  // key, picture
    int wakes = 0;
    // Called with every status text and progress text; may set flags of the job.
    std::function<void(const std::string&)> onText;
    // Off: the share of a page's links goes into the status text.
    bool analysisGaugeShown = true;

    // The text is built once with analysisGaugeShown, so onText sees exactly the string stored in
    // statuses.
    void activity(const CrawlActivity& a) override {
        const std::string t = activityText(a, analysisGaugeShown);
        statuses.push_back(t);
        if (onText) onText(t);
    }
    // Progress texts are never stored; without an onText hook they are ignored.
    void progress(const CrawlProgress& p) override {
        if (onText)
            for (const auto& t : progressTexts(p)) onText(t);
    }
    void startAddressMoved(const std::string& t) override { addressBox.push_back(t); }
    void pageAdded(std::size_t, const PageEntry& p) override { pages.push_back(p); }
    void pageRemoved(std::size_t row) override { removedPages.push_back(row); }
    void redirectAdded(std::size_t, const Redirect& r) override { redirects.push_back(r); }
    void redirectOutside(std::size_t row) override { outsideRedirects.push_back(row); }
    void iconAdded(std::size_t, const std::string& key, const std::string& picture) override {
        icons.emplace_back(key, picture);
    }
    void wakeExternalLinkChecker() override { ++wakes; }
};

class CrawlerTest : public ::testing::Test {
protected:
    // Both spellings are set so that a proxy named in the environment is not used for requests to
    // the local server.
    CrawlerTest() {
        ::setenv("no_proxy", "*", 1);
        ::setenv("NO_PROXY", "*", 1);
    }

    // Every page gets the same head, with the title "t".
    std::string html(const std::string& body) { return "<html><head><title>t</title></head><body>" + body + "</body></html>"; }
    void page(const std::string& path, const std::string& body) {
        // The full page is built once when the route is registered and captured by value.
        site.server().Get(path, [text = html(body)](const httplib::Request&, httplib::Response& res) {
            res.set_content(text, "text/html");
        });
    }
    void file(const std::string& path, const std::string& body, const std::string& type) {
        site.server().Get(path, [body, type](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, type);
        });
    }
    void status(const std::string& path, int code) {
        site.server().Get(path, [code](const httplib::Request&, httplib::Response& res) {
            res.status = code;
            res.set_content("no", "text/plain");
        });
    }
    void redirect(const std::string& path, const std::string& to) {
        site.server().Get(path, [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to); });
    }

    // A fresh job for a new run from `startPath` of the site, told to the
    // fixture's observer unless another is given.
    CrawlJob& newJob(const std::string& startPath, CrawlObserver* told = nullptr) {
        // Replacing the job destroys the earlier one, but the model is shared and not reset, so
        // entries from earlier runs stay unless a test clears it.
        job = std::make_unique<CrawlJob>(model, told ? *told : observer);
        const std::string start = site.url(startPath);
        job->settings.startAddress = start;
        // Folder and depth are derived from the same address, so they stay consistent with
        // startAddress.
        job->settings.startFolder = startFolderOf(start);
        job->settings.startDepth = depthOf(start);
        job->fetch.startAddress = start;
        job->dataFolder = data.path() / "_TemporaryData";
        return *job;
    }
    // A run of the job as it stands.
    void crawl() {
        // The server starts only while it has no port, so later crawls reuse it; routes should be
        // added before the first start.
        if (!site.port()) site.start();
        runCrawler(*job);
        // A failed assertion here returns only from crawl, not from the calling test.
        ASSERT_EQ(job->failure, "");
    }
    void crawlFrom(const std::string& startPath, const std::function<void(CrawlJob&)>& configure = {}) {
        if (!site.port()) site.start();
        // The job is made before configure runs, so configure's changes override the defaults set
        // in newJob.
        newJob(startPath);
        if (configure) configure(*job);
        crawl();
    }

    std::vector<std::string> lines(std::string_view name) const {
        return readWholeLines(job->dataFolder / std::string(name));
    }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    std::size_t requestsOf(const std::string& path) const {
        std::size_t n = 0;
        // Compares the whole request target, so a path asked for with a query string is counted
        // separately.
        for (const auto& r : site.requests()) n += r.target == path;
        return n;
    }
    // Line number of an address in Links.cvx or Links2.cvx, as link text.
    std::string numberIn(std::string_view file, const std::string& address) const {
        const auto v = lines(file);
        const auto it = std::find(v.begin(), v.end(), address);
        EXPECT_NE(it, v.end()) << address << " not in " << file;
        // The number is the zero-based line position; when the address is missing the position
        // equals the line count, and that number is formatted after the failed expectation.
        return formatLinkNumber(static_cast<std::size_t>(it - v.begin()));
    }
    std::vector<std::string> pageAddresses() const {
        std::vector<std::string> out;
        for (const auto& p : model.pages()) out.push_back(p.address);
        return out;
    }
    std::vector<std::string> resourceAddresses() const {
        std::vector<std::string> out;
        for (const auto& r : model.resources()) out.push_back(r.address);
        return out;
    }
    std::vector<std::string> outerAddresses() const {
        std::vector<std::string> out;
        for (const auto& o : model.externalLinks) out.push_back(o.address);
        return out;
    }

    // Members are destroyed in reverse order, so the job goes first, before the observer and model
    // it refers to.
    LocalHttpServer site;
    TempDir data;
    SiteModel model;
    RecordingObserver observer;
    std::unique_ptr<CrawlJob> job;
};

}  // namespace corvane::test
