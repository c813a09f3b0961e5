#pragma once
#include <filesystem>
#include <string>

#include "common/prompter.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/site_model.h"

// The two pages of the change dialog: a new name (the folder takes it too)
// and a new parent folder.
namespace corvane {

struct ChangeOutcome {
    bool changed = false;
    // Set when the dialog would have kept its OK button disabled; the
    // messages of a refused OK are shown through the Prompter instead.
    std::string disabledReason;
};

// The folder a rename leads to: the old folder's parent + the new name.
std::filesystem::path renamedFolder(const std::filesystem::path& oldFolder, const std::string& newName);

// Gives the entry, its folder, its section and its description file the
// new name; the entry keeps its place in the list. `open`, when it names
// this data, follows the new name and folder.
ChangeOutcome renameSavedData(SavedDataRegistry& registry, const std::string& name, const std::string& newName,
                              Prompter& prompter, DataIdentity* open = nullptr);

// Both pages at once: the new name (the registered one keeps it) and, when
// `newParent` is not empty, a new parent folder. Everything is checked
// before anything changes, so a refusal leaves the entry, its section, its
// folder and the files in it as they were.
ChangeOutcome changeSavedData(SavedDataRegistry& registry, const std::string& name, const std::string& newName,
                              const std::filesystem::path& newParent, Prompter& prompter,
                              DataIdentity* open = nullptr);

// Moves the folder into `newParent` (keeping the registered name as the
// folder's name) and updates the entry and `data_path`.
ChangeOutcome moveSavedData(SavedDataRegistry& registry, const std::string& name,
                            const std::filesystem::path& newParent, Prompter& prompter,
                            DataIdentity* open = nullptr);

}  // namespace corvane
