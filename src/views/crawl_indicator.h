#pragma once
#include "sitedata/site_model.h"

// The crawl indicator beside the address box: what the crawl is doing while
// it runs, and what kind of data is open when it rests.
namespace corvane {

enum class CrawlIndicator {
    Idle,           // no data
    Running,
    Connecting,
    Analysing,
    SavedData,      // named saved data is open
    WebSite,        // the data of a site over plain HTTP
    SecureWebSite,  // over HTTPS
    LocalFolder,    // files of a drive or a share
};

// At rest: saved data by its name, else by the kind of the folder tree's root.
CrawlIndicator restingIndicator(const SiteModel& model);

}  // namespace corvane
