#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "common/datetime.h"
#include "platform/http_client.h"
#include "reports/stored_report.h"
#include "sitedata/saved_data_save.h"
#include "sitedata/site_model.h"

// The site report: an HTML page summing up the loaded data, the server
// facts of its start address and how the dates of its files spread.
namespace corvane {

// What the window knows besides the model.
struct ReportInputs {
    ReportCrawlOptions options;  // the window's own crawl options
    bool neglectOnEvents = false;
    // The start address's sign-in and form data.
    std::string userName;
    std::string password;
    std::string postData;
    bool offline = false;
    bool linkCheckRunning = false;
};

// Saved data (not the last run's) under a name.
bool savedDataOpen(const DataIdentity& identity);

// Where the facts come from.
enum class ReportFactSource {
    Stored,  // saved data: its description
    Live,    // an http start address, online: looked up now
    None,    // a local start address, or offline
};
ReportFactSource reportFactSource(const SiteModel& model, bool offline);

struct ReportFacts {
    SiteFacts site;
    // Saved data: its description, whose facts, options, counts and date
    // take the place of `site` and the window's.
    std::optional<StoredReport> stored;
};

// The facts from the source the data calls for. `client` makes the live
// lookup; without one there is none.
ReportFacts gatherReportFacts(const SiteModel& model, bool offline, const std::filesystem::path& configFile,
                              HttpClient* client);

// The seven texts saving stores.
SiteInformation siteInformationOf(const SiteFacts& facts, double missionDate);

struct SiteReport {
    std::string html;         // UTF-8
    SiteInformation values;   // for the next save
    int gauge = 0;            // the achievement rate, else where the date scan ended
};

// `now` is the reference date unless saved data brings its own.
SiteReport buildSiteReport(const SiteModel& model, const ReportInputs& inputs, const ReportFacts& facts,
                           TimePoint now);

// The report's failure box.
inline constexpr const char* kSiteReportFailed = "サイトリポートの作成中にエラーが発生しました。";
inline constexpr const char* kSiteReportFailedCaption = "サイトリポートを作成できません";

}  // namespace corvane
