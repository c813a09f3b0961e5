/*
 * Builds what the saved-data dialog and the restore menu show. It reads each name's section from
 * the registry and checks files on disk to decide export and whether a last run exists. Nothing is
 * written.
 */
#include "sitedata/saved_data_list.h"

#include "common/ascii.h"
#include "common/datetime.h"
#include "url/url_encoding.h"
#include "sitedata/data_files.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_names.h"
#include "sitedata/saved_data_texts.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace savedtext;

SavedDataDetails savedDataDetails(const SavedDataRegistry& registry, const SavedDataEntry& entry) {
    SavedDataDetails d;
    d.name = entry.name;
    d.folder = entry.folder;
    const IniEntries keys = registry.description(entry.name);
    if (const std::string* url = findEntry(keys, "URL")) d.url = *url;
    const std::string* update = findEntry(keys, "Update");
    // A section without an "Update" key shows kNotRegistered instead of a date.
    d.update = update ? *update : kNotRegistered;
    std::error_code ec;
    // Export is allowed only when the name is usable and the description file sits in the entry's
    // own folder.
    d.exportable = nameRefusal(entry.name).empty() &&
                   fs::is_regular_file(fs::path(entry.folder) / (entry.name + ".exp"), ec);
    return d;
}

std::string detailsText(const SavedDataDetails& d) {
    return "URL\n" + d.url + "\n更新日時\n" + d.update + "\n保存先\n" + d.folder + "\n" +
           (d.exportable ? kExportable : kNotExportable);
}

std::vector<RestoreItem> restoreMenu(const SavedDataRegistry& registry, const std::string& openName) {
    std::vector<RestoreItem> items;
    items.push_back({RestoreItem::Kind::OpenList, kOpenList, {}, {}, false});
    const fs::path description =
        registry.programFolder() / datafile::kTemporaryFolder / datafile::kDescription;
    std::error_code ec;
    // The last run's item appears only when the temporary data folder holds its description file.
    if (fs::is_regular_file(description, ec)) {
        RunDescription run = DescriptionFile(description).read();
        // Without a mission date the hint shows kUnknownDate; otherwise the day count is formatted
        // as a date and time.
        const std::string date = run.missionDate ? formatDateTime(fromDayCount(*run.missionDate)) : kUnknownDate;
        items.push_back({RestoreItem::Kind::LastRun, kLastRun,
                         kRunDate + date + "\r\n" + kStartAddress + displayAddress(run.url),
                         std::string(datafile::kTemporaryFolder), false});
    }
    items.push_back({RestoreItem::Kind::Separator, {}, {}, {}, false});
    for (const auto& e : registry.list()) {
        const IniEntries keys = registry.description(e.name);
        const std::string* url = findEntry(keys, "URL");
        // An empty openName checks no item; otherwise names match without regard to case. An entry
        // without a URL gets an empty hint.
        items.push_back({RestoreItem::Kind::Saved, e.name, url ? displayAddress(*url) : std::string(), e.name,
                         !openName.empty() && equalsNoCase(openName, e.name)});
    }
    return items;
}

}  // namespace corvane
