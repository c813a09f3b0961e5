#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ini.h"
#include "sitedata/data_folder_lock.h"

// Writing results into the last run's folder: plain files only (the loader
// prefers a .cvz to them), after the run's own files are final (a
// checkpoint would cut the new lists back), under the folder's lock so that
// a run started since cannot lose its files to these.
namespace corvane {

class LastRunFiles {
public:
    // `held`: the caller's lock on the folder; it has loaded, so finalised,
    // the run. Throws DataFolderBusy when another holds the folder.
    LastRunFiles(const std::filesystem::path& programFolder, const DataFolderLock* held);
    // Replaces a data file whole.
    void write(std::string_view plainName, std::string_view bytes) const;
    void remove(std::string_view plainName) const;
    // Keys of the run's description; saved data that holds the run is
    // marked as no longer holding what it is now.
    void describe(std::vector<IniUpdate> updates) const;

private:
    std::filesystem::path folder_;
    std::unique_ptr<DataFolderLock> own_;
};

}  // namespace corvane
