#pragma once
#include <string>
#include <vector>

#include "common/prompter.h"
#include "sitedata/saved_data_registry.h"

// Deleting saved data from the list dialog.
namespace corvane {

struct DeleteOutcome {
    bool declined = false;             // the question was answered No
    std::vector<std::string> deleted;  // entries removed from the registry
    std::vector<std::string> refused;  // entries left as they were
};

// Asks once, then deletes each entry's data and removes the entry, its
// section and its key. A folder is touched only when it holds the
// description file of that name: an entry that points elsewhere (a
// hand-edited CORVX.ini) deletes nothing and says why. Only the files that
// make up saved data are deleted; the folder goes when that leaves it
// empty, and is otherwise kept with what else it held, which is reported.
// A folder that no longer exists only loses its entry.
DeleteOutcome deleteSavedData(SavedDataRegistry& registry, const std::vector<std::string>& names,
                              Prompter& prompter);

// Whether a file or folder directly inside a saved folder belongs to the
// data: .cvz and .cvx files, the description file, the resume files and
// the work files of the search and of the loader.
bool isSavedDataFile(const std::string& fileName, const std::string& name);

}  // namespace corvane
