/*
 * Walks the "saved data" list at start-up and sorts its entries into three outcomes. Entries whose
 * folder exists, and entries whose name cannot be used, are kept. Entries whose folder is gone are
 * dropped. Each kept usable name also has its section copied into the description file in its
 * folder. The kept order is then written back as the list, and only after that are the dropped
 * names' sections erased.
 */
#include "sitedata/saved_data_cleanup.h"

#include "common/error.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_names.h"

namespace corvane {

namespace fs = std::filesystem;

bool holdsSavedData(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(folder / (name + ".exp"), ec) || fs::is_regular_file(folder / "List.cvz", ec) ||
           fs::is_regular_file(folder / "List.cvx", ec);
}

CleanupResult cleanUpRegistry(SavedDataRegistry& registry) {
    CleanupResult result;
    for (auto& entry : registry.list()) {
        if (std::string why = nameRefusal(entry.name); !why.empty()) {
            // Its section may be one of the program's own: leave both alone.
            result.unusable.emplace_back(entry.name, why);
            result.list.push_back(entry);
            continue;
        }
        std::error_code ec;
        const fs::path folder(entry.folder);
        if (!fs::is_directory(folder, ec)) {
            result.removed.push_back(entry.name);
            continue;
        }
        result.list.push_back(entry);
        // A folder without a description file or page list gets no new description file, but its
        // entry still stays in the list.
        if (!holdsSavedData(folder, entry.name)) continue;
        std::vector<IniUpdate> updates;
        for (auto& [key, value] : registry.description(entry.name))
            updates.push_back({std::string(kDescriptionSection), key, value});
        try {
            // The folder's description file gets every key of the name's section, put under
            // kDescriptionSection.
            IniFile(folder / (entry.name + ".exp")).write(updates);
        } catch (const Error&) {
            // A read-only folder keeps its older description.
        }
    }
    registry.writeOrder(result.list);
    for (auto& name : result.removed) registry.ini().eraseSection(name);
    return result;
}

}  // namespace corvane
