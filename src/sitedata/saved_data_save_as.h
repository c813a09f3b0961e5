#pragma once
#include <filesystem>
#include <string>

#include "common/ini.h"
#include "sitedata/saved_data_save.h"

// The two save commands around the save routine.
namespace corvane {

struct SaveAsRequest {
    std::string name;
    std::string folder;  // the parent folder; the data goes into folder/name
};

// What the dialog starts with: the start page's title made into a name and
// directories/save_data, or the program folder when that is empty or gone.
SaveAsRequest saveAsDefaults(const std::string& startPageTitle, const IniFile& config,
                             const std::filesystem::path& programFolder);

enum class SaveAsResult {
    Saved,
    AskAgain,  // the dialog is shown again (its message, if any, was shown)
    Failed,    // "データを保存できませんでした。: " was shown
};

// Checks the name and the folder, saves into folder/name, remembers the
// folder and puts the name at the top of the list.
SaveAsResult saveAs(SaveContext& ctx, const SaveAsRequest& request);

// Saves the open data over its saved copy. False when no saved data is
// open (nothing shown) or the save failed (its message shown; the reason
// goes to `failure` when given).
bool overwriteSave(SaveContext& ctx, std::string* failure = nullptr);

}  // namespace corvane
