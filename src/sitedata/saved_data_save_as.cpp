#include "sitedata/saved_data_save_as.h"

#include "common/error.h"
#include "sitedata/saved_data_names.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/saved_data_texts.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace savedtext;

namespace {

void show(Prompter& p, std::string text, const char* caption, PromptIcon icon) {
    p.ask(PromptRequest{std::move(text), caption, icon, PromptButtons::Ok, PromptAnswer::Ok, true});
}

}  // namespace

SaveAsRequest saveAsDefaults(const std::string& startPageTitle, const IniFile& config, const fs::path& programFolder) {
    SaveAsRequest r;
    r.name = prefillName(startPageTitle);
    r.folder = config.readString("directories", "save_data");
    std::error_code ec;
    if (r.folder.empty() || !fs::is_directory(r.folder, ec)) r.folder = folderText(programFolder);
    return r;
}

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

    const fs::path folder = fs::absolute(request.folder).lexically_normal();
    const fs::path target = folder / name;
    std::string failure;
    if (!saveSiteData(ctx, name, target, failure)) {
        show(ctx.prompter, std::string(kSaveFailed) + ": " + failure, kError, PromptIcon::Error);
        return SaveAsResult::Failed;
    }
    try {
        registry.ini().writeString("directories", "save_data", folderText(folder));
        registry.put(name, folderText(target), true);
    } catch (const Error&) {
        // The data is saved and registered; only its place in the list is lost.
    }
    show(ctx.prompter, "「" + name + kSavedSuffix, kSavedCaption, PromptIcon::Information);
    return SaveAsResult::Saved;
}

bool overwriteSave(SaveContext& ctx, std::string* reason) {
    const DataIdentity& id = ctx.model.identity;
    if (id.currentDataName.empty() || id.currentDataFolder.empty()) return false;
    const std::string name = id.currentDataName;
    const fs::path target = folderText(fs::path(id.currentDataFolder));
    std::string failure;
    if (!saveSiteData(ctx, name, target, failure)) {
        show(ctx.prompter, kSaveFailed, kError, PromptIcon::Error);
        if (reason) *reason = failure;
        return false;
    }
    show(ctx.prompter, "「" + name + kUpdatedSuffix, kUpdatedCaption, PromptIcon::Information);
    return true;
}

}  // namespace corvane
