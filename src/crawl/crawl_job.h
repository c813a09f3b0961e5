#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "crawl/crawl_observer.h"
#include "url/crawl_settings.h"
#include "crawl/http_fetch.h"
#include "sitedata/site_model.h"

// What one crawl run needs and what it hands back.
namespace corvane {

class FolderStructure;

// The settings of the quick-settings menu. The window thread may flip them
// while the crawler runs; the crawler copies them at each decision, so a
// change applies from the next decision on.
struct QuickSettings {
    std::atomic<bool> includeHostname{false};
    std::atomic<bool> getKeyword{false};
    std::atomic<bool> checkResources{true};
    std::atomic<bool> checkCgi{false};
    std::atomic<bool> getQuery{true};
    std::atomic<bool> neglectOnEvents{false};
    std::atomic<bool> includePageResources{true};

    void loadFrom(const CrawlSettings& s) {
        includeHostname = s.includeHostname;
        getKeyword = s.getKeyword;
        checkResources = s.checkResources;
        checkCgi = s.checkCgi;
        getQuery = s.getQuery;
        neglectOnEvents = s.neglectOnEvents;
        includePageResources = s.includePageResources;
    }
    void applyTo(CrawlSettings& s) const {
        s.includeHostname = includeHostname.load(std::memory_order_relaxed);
        s.getKeyword = getKeyword.load(std::memory_order_relaxed);
        s.checkResources = checkResources.load(std::memory_order_relaxed);
        s.checkCgi = checkCgi.load(std::memory_order_relaxed);
        s.getQuery = getQuery.load(std::memory_order_relaxed);
        s.neglectOnEvents = neglectOnEvents.load(std::memory_order_relaxed);
        s.includePageResources = includePageResources.load(std::memory_order_relaxed);
    }
};

// The saved site data that was open when the run started (empty when none).
struct OpenedData {
    std::string url;     // its start address
    std::string name;
    std::string folder;  // its data folder
};

struct CrawlJob {
    CrawlJob(SiteModel& m, CrawlObserver& o = nullCrawlObserver()) : model(m), observer(o) {}
    CrawlJob(const CrawlJob&) = delete;
    CrawlJob& operator=(const CrawlJob&) = delete;

    SiteModel& model;
    CrawlObserver& observer;

    // startAddress, startFolder and startDepth are set by crawl control. The
    // crawler changes them when the start address answers with its "/" form;
    // read them back after the run. runCrawler first copies the Booleans
    // into `quick` and from then on reads them only from there.
    CrawlSettings settings;
    QuickSettings quick;
    FetchSettings fetch;
    bool checkExternalLinks = false;  // wake the link checker at the first external link

    std::filesystem::path dataFolder;  // the site data folder, made when missing
    bool resume = false;               // continue a stopped run
    bool recheck = false;              // re-check the error list (resume is set too)
    bool resumeSaved = false;          // resume of named saved data
    OpenedData opened;                 // for the description file and url.tmp
    // Records collect this long before they go to the files together: a
    // write per record and file would cost a tenth of a fast crawl.
    std::chrono::milliseconds recordInterval{50};

    // A run ends as a stop does once it holds this many pages (0: no limit):
    // a site that makes up endless addresses must not fill the disk.
    std::size_t maxPages = 0;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> skipRequested{false};
    std::atomic<bool> terminate{false};  // the program ends: leave at once

    // Out, valid once runCrawler has returned.
    long long finishedCount = 0;
    long long remainingCount = 0;
    // Pictures taken from ".ico" resources, by icon key.
    std::map<std::string, std::string> iconPictures;
    // The folder structure: in re-check mode the one of the loaded data,
    // into which found files are inserted; otherwise made anew at the end of
    // the run. Not to be read while the crawler runs.
    std::shared_ptr<FolderStructure> folders;
    // Set when the run ended by an exception outside a single page or
    // resource; its message (the data files were closed).
    std::string failure;
    bool pageLimitReached = false;

    bool stopping() const {
        return stopRequested.load(std::memory_order_relaxed) || terminate.load(std::memory_order_relaxed);
    }
};

// The crawl gauge: x = finished / ((finished + queued) / 100), rounded to
// the nearest integer with ties to even; 1 instead of 0 when x > 0 and 99
// instead of 100 when x < 100. 0 when both counts are 0.
int crawlPercent(long long finished, long long queued);

// The analysis gauge: done / (total / 100), nearest, ties to even.
int sharePercent(std::size_t done, std::size_t total);

}  // namespace corvane
