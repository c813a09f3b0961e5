#pragma once
#include <string>
#include <vector>

#include "sitedata/saved_data_registry.h"

// The registry clean-up at program start.
namespace corvane {

struct CleanupResult {
    std::vector<SavedDataEntry> list;   // the entries kept, in list order
    std::vector<std::string> removed;   // names whose folder is gone
    // Names kept but never used as a file name; each with the reason.
    std::vector<std::pair<std::string, std::string>> unusable;
};

// For each name under "saved data": when its folder exists, the entry is
// rewritten with that folder and the name's section is copied into the
// description file there (section "site_data"); when it does not, the key
// and the section are removed without a message. The description file is
// written only into a folder that already holds saved data (its description
// file or a page list), so a hand-edited entry cannot plant one elsewhere.
CleanupResult cleanUpRegistry(SavedDataRegistry& registry);

// True when the folder holds the description file of `name` or a page list
// (List.cvz, List.cvx).
bool holdsSavedData(const std::filesystem::path& folder, const std::string& name);

}  // namespace corvane
