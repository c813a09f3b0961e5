#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "reports/site_facts.h"

// What the description of saved data gives a report: the site facts of
// its crawl, its crawl options, counts and date.
namespace corvane {

// The crawl options a report lists.
struct ReportCrawlOptions {
    bool includeHostname = false;
    bool getKeyword = false;
    std::string keyword;
    bool checkResources = false;
    bool checkCgi = false;
    bool getQuery = false;

    bool operator==(const ReportCrawlOptions&) const = default;
};

struct ReportCounts {
    long long requests = 0;
    long long checked = 0;
    long long unchecked = 0;

    bool operator==(const ReportCounts&) const = default;
};

struct StoredReport {
    SiteFacts facts;
    ReportCrawlOptions options;
    ReportCounts counts;
    double missionDate = 0;  // 0: the report takes the current time

    bool operator==(const StoredReport&) const = default;
};

// The name's section of the configuration file; without one, the older
// description file data.dbx in the folder registered for the name. A
// `checked` above `requests` is taken as requests + 1, a negative
// `unchecked` as 0.
StoredReport readStoredReport(const std::filesystem::path& configFile, std::string_view name);

}  // namespace corvane
