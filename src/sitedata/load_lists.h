#pragma once
#include <string_view>

#include "common/prompter.h"
#include "sitedata/data_file_store.h"
#include "sitedata/load_source.h"
#include "sitedata/site_data_progress.h"
#include "sitedata/site_model.h"

// The list steps of a load: pages, resources, external links, redirects,
// errors and mail links, read from the data files into a model. Each step
// shows its texts and its own failure message.
namespace corvane {

// Sizes summed when the description holds no total: whole numbers add to
// the total, "??", "0" and empty sizes count as unmeasured.
struct SizeTotals {
    long long total = 0;
    long long unmeasured = 0;
    void add(std::string_view size);
};

struct ListLoadContext {
    DataFileStore& files;
    const LoadSource& source;
    const LoadEnvironment& env;
    SiteDataProgress& progress;
    Prompter& prompter;
    SizeTotals* totals;  // nullptr when the description's totals stand
};

// The page list, upgraded from older forms and written back when it was
// changed. False when the load must stop (the message was shown).
bool loadPages(ListLoadContext& c, SiteModel& model);
// The other lists: a failure shows its message and the load goes on.
void loadResources(ListLoadContext& c, SiteModel& model);
void loadExternalLinks(ListLoadContext& c, SiteModel& model);
void loadRedirects(ListLoadContext& c, SiteModel& model);
void loadErrors(ListLoadContext& c, SiteModel& model);
void loadMailLinks(ListLoadContext& c, SiteModel& model);

// An error box with the caption "エラー".
void showLoadError(Prompter& prompter, std::string text);

}  // namespace corvane
