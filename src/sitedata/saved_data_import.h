#pragma once
#include <filesystem>

#include "common/prompter.h"
#include "sitedata/saved_data_registry.h"

// Registering saved data from its description file, as after a copy of
// the folder to another machine.
namespace corvane {

// The file's name without ".exp" is the name, its folder the data folder.
// Refuses "_TemporaryData" (the temporary data's backup description), a
// name already registered, a name that cannot be used, a folder that
// another entry uses, and a file without a "site_data" section holding a
// start address. On success the entry
// goes to the top of the list with the file's keys as its section.
bool importSavedData(SavedDataRegistry& registry, const std::filesystem::path& descriptionFile, Prompter& prompter);

}  // namespace corvane
