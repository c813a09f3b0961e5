#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "sitedata/run_description.h"
#include "sitedata/site_model.h"

// The crawl state that a run left in its data folder, read back so that a
// new process can continue it or re-check its errors.
namespace corvane {

struct StoppedRun {
    std::string startAddress;  // encoded form, from the description file
    long long finished = 0;    // "finished", else the number of pages
    RunDescription description;
};

// Fills the model with the five lists, the link lists, the icon keys, the
// folders of the files, the queue (Rqsts less Dele) and the checked list
// (Chkd replayed). nullopt when the folder holds no run; throws
// corvane::Error when a file of it cannot be read.
std::optional<StoppedRun> loadStoppedRun(const std::filesystem::path& dataFolder, SiteModel& model);

}  // namespace corvane
