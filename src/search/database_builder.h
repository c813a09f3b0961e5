#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "common/prompter.h"
#include "crawl/http_fetch.h"
#include "search/database_place.h"
#include "search/search_database.h"
#include "search/search_texts.h"
#include "sitedata/site_model.h"

// Building the search database: one record per page of the page list, in
// its order, whatever a view's sort.
namespace corvane {

class SearchBuildObserver {
public:
    virtual ~SearchBuildObserver() = default;
    // Page `number` (from 1) of `total` is next; `label` is the second label
    // line with the count, as the build window shows it.
    virtual void progress(std::size_t /*number*/, std::size_t /*total*/, const std::string& /*label*/) {}
};

// The build window's two lines; the character count uses its own.
struct SearchBuildLabels {
    std::string first{searchtext::kBuildFirstLine};
    std::string second{searchtext::kBuildSecondLine};
};

using SearchClientFactory = std::function<std::unique_ptr<HttpClient>(std::function<bool()> stopped)>;

struct SearchBuildOptions {
    SearchDatabasePlace place;
    // A resumed crawl of opened saved data: the records go after those its
    // database holds, for the pages that url.tmp does not list.
    bool extend = false;
    FetchSettings fetch;  // its start address is the one the records name
    int window = 1;       // pages asked for side by side; the file is the same
    SearchBuildLabels labels;
    SearchClientFactory openClient;  // unset: the fetch settings' client
};

enum class SearchBuildOutcome {
    Complete,
    Cancelled,  // the user answered Yes: no database is left, unless one was extended
    Failed,     // a file could not be written
};

struct SearchBuildResult {
    SearchBuildOutcome outcome = SearchBuildOutcome::Failed;
    std::size_t records = 0;  // written by this build
    SearchDatabase database;  // when complete: the database as the files now hold it
    std::string failure;
};

// The build of Search.dbf. Pages whose body cannot be had give no record;
// each page taken is added to url.tmp. When complete the crawl's cache
// folder and Data.dbf go, and saved data keeps the database as Search.cvz.
class SearchDatabaseBuilder {
public:
    SearchDatabaseBuilder(const SiteModel& model, SearchBuildOptions options);

    // `stop` is the cancel button: at the next page the user is asked
    // whether to stop; No clears it and the build goes on.
    SearchBuildResult run(std::atomic<bool>& stop, Prompter& prompter, SearchBuildObserver& observer);

private:
    const SiteModel& model_;
    SearchBuildOptions options_;
};

}  // namespace corvane
