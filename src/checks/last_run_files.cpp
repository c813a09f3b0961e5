/*
 * Writes, removes and describes data files in the program's temporary run folder, holding that
 * folder's lock for the object's life unless the caller already holds it; in that case the
 * constructor neither finalises nor locks.
 */
#include "checks/last_run_files.h"

#include "sitedata/data_file_store.h"
#include "sitedata/data_files.h"
#include "sitedata/finaliser.h"
#include "sitedata/run_description.h"

namespace corvane {

LastRunFiles::LastRunFiles(const std::filesystem::path& programFolder, const DataFolderLock* held)
    : folder_(programFolder / datafile::kTemporaryFolder) {
    if (held) return;
    finaliseTemporaryData(folder_);
    own_ = DataFolderLock::take(folder_);
    if (!own_) throw DataFolderBusy(dataFolderBusyText(folder_));
}

void LastRunFiles::write(std::string_view plainName, std::string_view bytes) const {
    writeWholeFile(folder_ / plainName, bytes);
}

void LastRunFiles::remove(std::string_view plainName) const {
    std::error_code ec;
    // The error_code overload makes removing an absent file a silent no-op instead of an
    // exception.
    std::filesystem::remove(folder_ / plainName, ec);
}

void LastRunFiles::describe(std::vector<IniUpdate> updates) const {
    const std::filesystem::path file = folder_ / datafile::kDescription;
    // updates is a copy, so the added registered=0 key does not reach the caller's vector.
    if (!DescriptionFile(file).read().dataName.empty())
        updates.push_back({std::string(kDescriptionSection), "registered", "0"});
    IniFile(file).write(updates);
}

}  // namespace corvane
