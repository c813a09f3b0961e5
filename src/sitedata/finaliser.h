#pragma once
#include <filesystem>

#include "sitedata/site_data_progress.h"

// Turns the working files that a crawl run leaves in the temporary data
// folder into the final set that the loader and saving read: Path, Tree,
// ImgIdx and Folders from the folder step's logs, the remaining queue with
// its counts in the description, Error from Errata. Does nothing when the
// folder does not exist; running it twice changes nothing more.
namespace corvane {

// Shows "サイトデータを作成しています...（1/8）．．．" to "（8/8）" and closes the
// window at the end. Throws corvane::Error when a file cannot be written.
void finaliseTemporaryData(const std::filesystem::path& folder, SiteDataProgress& progress = silentProgress());

}  // namespace corvane
