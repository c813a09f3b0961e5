#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "sitedata/saved_data_registry.h"

// What the list dialog and the restore menu show of saved data.
namespace corvane {

struct SavedDataDetails {
    std::string name;
    std::string url;
    std::string update;  // "未登録" when never saved
    std::string folder;
    bool exportable = false;  // the description file is in the folder
};

SavedDataDetails savedDataDetails(const SavedDataRegistry& registry, const SavedDataEntry& entry);

// The dialog's text box: "URL", the address, "更新日時", the date,
// "保存先", the folder, then the export line.
std::string detailsText(const SavedDataDetails& details);

struct RestoreItem {
    enum class Kind { OpenList, LastRun, Separator, Saved };
    Kind kind = Kind::Saved;
    std::string caption;
    std::string hint;
    std::string name;      // Saved: the name to load; LastRun: "_TemporaryData"
    bool checked = false;  // the open data
};

// The restore menu: the list command; the last run's unsaved data when
// its description exists; a separator; one entry per name in list order.
std::vector<RestoreItem> restoreMenu(const SavedDataRegistry& registry, const std::string& openName);

}  // namespace corvane
