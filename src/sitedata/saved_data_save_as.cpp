/*
 * Carries out the two save commands on top of saveSiteData. saveAs checks a new name and parent
 * folder against the registry in CORVX.ini under the program folder, and asks before reusing a
 * folder that already holds data files. It then saves, and only afterwards records the parent
 * folder and the new entry. overwriteSave saves over the entry the open data belongs to; for the
 * last run's temporary data it finds that entry through findLastRunOwner, which reads the
 * temporary folder's description file. Refusals and failures are shown through the context's
 * prompter before returning.
 */
#include "sitedata/saved_data_save_as.h"

#include "common/error.h"
#include "sitedata/data_files.h"
#include "sitedata/saved_data_delete.h"
#include "sitedata/saved_data_names.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/saved_data_texts.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace savedtext;

namespace {

// A message with only an OK button; its answer is ignored.
void show(Prompter& p, std::string text, const char* caption, PromptIcon icon) {
    p.ask(PromptRequest{std::move(text), caption, icon, PromptButtons::Ok, PromptAnswer::Ok, true});
}

// The first name, in name order, of a file in `folder` that is named like
// a file of saved data; empty when there is none.
std::string firstDataFile(const fs::path& folder, const std::string& name) {
    // The error_code form of directory_iterator yields no entries for a missing or unreadable
    // folder, so a target that does not exist yet gives an empty result. Of two matching names the
    // smaller by plain string comparison is kept.
    std::string first;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string file = item.path().filename().string();
        if (isSavedDataFile(file, name) && (first.empty() || file < first)) first = file;
    }
    return first;
}

}  // namespace

// A folder from the ini key that is empty, not a directory, or cannot be checked (is_directory
// then returns false) is replaced by the program folder.
SaveAsRequest saveAsDefaults(const std::string& startPageTitle, const IniFile& config, const fs::path& programFolder) {
    SaveAsRequest r;
    r.name = prefillName(startPageTitle);
    r.folder = config.readString("directories", "save_data");
    std::error_code ec;
    if (r.folder.empty() || !fs::is_directory(r.folder, ec)) r.folder = folderText(programFolder);
    return r;
}

// Each refusal returns AskAgain, so nothing is written until every check passes. An empty name or
// folder returns silently; a reserved, refused or already registered name, or a target folder
// registered to another entry, first shows a warning.
SaveAsResult saveAs(SaveContext& ctx, const SaveAsRequest& request) {
    const std::string& name = request.name;
    if (name.empty()) return SaveAsResult::AskAgain;
    if (isReservedName(name)) {
        show(ctx.prompter, kUnusableName, kUnusableNameCaption, PromptIcon::Warning);
        return SaveAsResult::AskAgain;
    }
    if (std::string why = nameRefusal(name); !why.empty()) {
        show(ctx.prompter, why, kUnusableNameCaption, PromptIcon::Warning);
        return SaveAsResult::AskAgain;
    }
    SavedDataRegistry registry(ctx.programFolder / "CORVX.ini", ctx.programFolder);
    if (registry.find(name)) {
        show(ctx.prompter, kDuplicateName, kDuplicateNameCaption, PromptIcon::Warning);
        return SaveAsResult::AskAgain;
    }
    if (request.folder.empty()) return SaveAsResult::AskAgain;

    // Relative input is resolved against the current directory and . and .. parts are dropped,
    // e.g. "a/b/../c" becomes "a/c", before the target is compared with registered folders.
    const fs::path folder = fs::absolute(request.folder).lexically_normal();
    const fs::path target = folder / name;
    if (auto other = registry.findByFolder(target)) {
        show(ctx.prompter, "フォルダ“" + folderText(target) + kFolderInUseMiddle + other->name + kFolderInUseSuffix,
             kDuplicateNameCaption, PromptIcon::Warning);
        return SaveAsResult::AskAgain;
    }
    // Files of some earlier data would be replaced, or outlive this save
    // beside its own: only a Yes lets them go.
    if (std::string file = firstDataFile(target, name); !file.empty()) {
        const PromptRequest question{"フォルダ“" + folderText(target) + kDataFilesPresentMiddle + file +
                                         kDataFilesPresentSuffix,
                                     "", PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No, true};
        // Any answer but Yes, including the default No, sends the user back to the dialog.
        if (ctx.prompter.ask(question) != PromptAnswer::Yes) return SaveAsResult::AskAgain;
    }
    std::string failure;
    if (!saveSiteData(ctx, name, target, failure)) {
        show(ctx.prompter, kSaveFailed + (": " + failure), kError, PromptIcon::Error);
        return SaveAsResult::Failed;
    }
    try {
        // The parent folder is stored, which saveAsDefaults reads back to fill the next dialog.
        registry.ini().writeString("directories", "save_data", folderText(folder));
        registry.put(name, folderText(target), true);
    } catch (const Error&) {
        // The data is saved and registered; only its place in the list is lost.
    }
    show(ctx.prompter, "「" + name + kSavedSuffix, kSavedCaption, PromptIcon::Information);
    return SaveAsResult::Saved;
}

// Status stays NoRun without a description file, then becomes None unless a match is found. A
// named run is looked up by name only. An unnamed run with an address is matched against each
// entry's URL key, and a second match stops the scan with Several.
LastRunOwner findLastRunOwner(const SavedDataRegistry& registry) {
    LastRunOwner owner;
    const fs::path description =
        registry.programFolder() / datafile::kTemporaryFolder / datafile::kDescription;
    std::error_code ec;
    if (!fs::is_regular_file(description, ec)) return owner;
    owner.run = DescriptionFile(description).read();
    owner.status = LastRunOwner::Status::None;
    if (!owner.run.dataName.empty()) {
        // A name that is gone is not replaced by a guess from the address.
        if (auto entry = registry.find(owner.run.dataName)) {
            owner.entry = *entry;
            owner.status = LastRunOwner::Status::Found;
        }
        return owner;
    }
    if (owner.run.url.empty()) return owner;
    for (auto& entry : registry.list()) {
        const IniEntries keys = registry.description(entry.name);
        const std::string* url = findEntry(keys, "URL");
        if (!url || *url != owner.run.url) continue;
        if (owner.status == LastRunOwner::Status::Found) {
            owner.status = LastRunOwner::Status::Several;
            return owner;
        }
        owner.entry = entry;
        owner.status = LastRunOwner::Status::Found;
    }
    return owner;
}

bool overwriteSave(SaveContext& ctx, std::string* reason) {
    const DataIdentity& id = ctx.model.identity;
    std::string name;
    fs::path target;
    std::string failure;
    // Every status but Found sets a failure text; name and target then come from an empty entry
    // but are never used.
    if (id.temporary) {
        // The identity of the last run names the folder it was read from
        // (the temporary one) or the one its saved data had when the run
        // began; the registry has where that data is now.
        const LastRunOwner owner =
            findLastRunOwner(SavedDataRegistry(ctx.programFolder / "CORVX.ini", ctx.programFolder));
        switch (owner.status) {
        case LastRunOwner::Status::Found: break;
        case LastRunOwner::Status::NoRun:
            failure = kFolderMissingPrefix + (ctx.programFolder / datafile::kTemporaryFolder).string() +
                      kFolderMissingSuffix;
            break;
        case LastRunOwner::Status::None:
            failure = owner.run.dataName.empty() ? std::string(kLastRunNotSaved)
                                                 : "「" + owner.run.dataName + kNotInListSuffix;
            break;
        case LastRunOwner::Status::Several: failure = kLastRunAmbiguous; break;
        }
        name = owner.entry.name;
        target = owner.entry.folder;
    } else {
        // Open saved data needs both its name and its folder; otherwise false is returned with
        // nothing shown.
        if (id.currentDataName.empty() || id.currentDataFolder.empty()) return false;
        name = id.currentDataName;
        target = folderText(fs::path(id.currentDataFolder));
    }
    // Short-circuiting keeps saveSiteData from running once the lookup has failed. The message
    // shows no reason; the reason reaches the caller only through reason.
    if (!failure.empty() || !saveSiteData(ctx, name, target, failure)) {
        show(ctx.prompter, kSaveFailed, kError, PromptIcon::Error);
        if (reason) *reason = failure;
        return false;
    }
    show(ctx.prompter, "「" + name + kUpdatedSuffix, kUpdatedCaption, PromptIcon::Information);
    return true;
}

}  // namespace corvane
