#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/site_values.h"
#include "common/prompter.h"
#include "sitedata/compressed_file.h"
#include "sitedata/load_source.h"
#include "sitedata/site_data_progress.h"
#include "sitedata/site_model.h"

// Loading a site data folder into the site model: the temporary data of
// the last run (name "_TemporaryData", finalised here first) or saved data
// by its name. Questions and failures go through the prompter, the loading
// window through the progress; what the window does afterwards comes back
// in the result.
namespace corvane {

class FolderStructure;

struct LoadOptions {
    // What the window knows before a load.
    bool externalLinkCheckRunning = false;
    bool overwriteEnabled = false;  // the open data has unsaved changes
    // Saves the open data when the user answers Yes to saving first; false
    // when that failed, which stops the load so that nothing is lost.
    std::function<bool()> saveOpenData;

    LoadEnvironment environment = LoadEnvironment::standard();
    ExpansionLimit expansionLimit;
};

struct LoadResult {
    enum class Outcome {
        Loaded,
        Declined,  // refused before anything was read, or answered No/Cancel
        Failed,    // a message was shown; the model is unchanged
    };
    Outcome outcome = Outcome::Declined;
    bool loaded() const { return outcome == Outcome::Loaded; }

    // Declined because the external-link check runs.
    bool declinedForLinkCheck = false;
    // Set when the failure was not one the user was told of.
    std::string failure;

    // Loaded: the folders with their file list groups.
    std::shared_ptr<FolderStructure> folders;
    RunDescription description;
    std::optional<std::size_t> startPage;  // the row to select and show
    bool overwriteEnabled = false;
    // Both counts above 0: the stop button becomes the resume button while
    // the address bar holds the start address.
    bool resumeOffered = false;
    std::string checkedStatus;    // "検査済み" and the count
    std::string uncheckedStatus;  // "未検査" and the count
    SiteValues siteValues;        // per-address values of the start address
};

// On success the model holds the loaded data with its identity; on any
// other outcome it is left as it was. The temporary data is finalised once
// the questions are answered, so every way of reopening the last run reads
// the same final files.
LoadResult loadSiteData(std::string_view name, SiteModel& model, Prompter& prompter,
                        SiteDataProgress& progress = silentProgress(), const LoadOptions& options = {});

// The page of the start address, with or without "[default]".
std::optional<std::size_t> startPageIndex(const SiteModel& model, std::string_view startAddress);

}  // namespace corvane
