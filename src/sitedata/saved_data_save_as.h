#pragma once
#include <filesystem>
#include <string>

#include "common/ini.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_registry.h"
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

// The saved data that the last run, in the temporary folder, is saved
// over: the one its description names (the run continued it or was saved
// under it), else the only one that starts at the same address.
struct LastRunOwner {
    enum class Status {
        Found,
        NoRun,    // the temporary folder holds no description of a run
        None,     // no saved data, or the one it names is no longer registered
        Several,  // more than one saved data starts at its address
    };
    Status status = Status::NoRun;
    SavedDataEntry entry;  // when Found: its name and folder as registered
    RunDescription run;    // unless NoRun
};
LastRunOwner findLastRunOwner(const SavedDataRegistry& registry);

// Saves the open data over its saved copy: open saved data over its own
// folder, the last run's data over the folder of the saved data it belongs
// to. False when no saved data is open (nothing shown) or the save failed
// (its message shown; the reason goes to `failure` when given).
bool overwriteSave(SaveContext& ctx, std::string* failure = nullptr);

}  // namespace corvane
