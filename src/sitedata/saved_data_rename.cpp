/*
 * Renames a registered saved-data entry, moves its folder under a new parent, or both, and then
 * brings the registry, the description file and an open data identity in line with the result.
 * changeSavedData does all the work. It checks the new name, the current folder and the target in
 * turn. The first refusal either returns a disabled reason or shows a warning through the
 * Prompter. Only after every check passes does it move the folder, rename the .exp file, rewrite
 * the registry section and list order, and update the open identity. renameSavedData and
 * moveSavedData both call into it; moveSavedData passes the registered name as the new name, so
 * only the parent changes.
 */
#include "sitedata/saved_data_rename.h"

#include "common/ascii.h"
#include "common/error.h"
#include "sitedata/data_files.h"
#include "sitedata/saved_data_names.h"
#include "sitedata/saved_data_resume.h"
#include "sitedata/saved_data_texts.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace savedtext;

namespace {

// Shows a box with only an OK button; the answer is not read.
void show(Prompter& p, std::string text, const char* caption, PromptIcon icon) {
    p.ask(PromptRequest{std::move(text), caption, icon, PromptButtons::Ok, PromptAnswer::Ok, true});
}

// Builds an outcome with changed false and a reason. It is used for checks under which the dialog
// would have kept OK disabled, as opposed to refusals shown in a box.
ChangeOutcome disabled(std::string reason) { return ChangeOutcome{false, std::move(reason)}; }

// The checks both pages share; empty when the folder may be changed.
std::string folderGuard(const SavedDataRegistry& registry, const SavedDataEntry& entry) {
    // The entry's current name is checked as well, so an entry registered under a name that is now
    // refused cannot be changed at all.
    if (std::string why = nameRefusal(entry.name); !why.empty()) return "「" + entry.name + "」: " + why;
    std::error_code ec;
    const fs::path folder(entry.folder);
    // With ec, a failing stat does not throw; any error counts as a missing folder.
    if (!fs::is_directory(folder, ec)) return "フォルダ " + entry.folder + " が見つかりません。";
    // Refuses a folder that holds the program folder, or one inside the program's temporary
    // folder, since moving either would carry the program's own files along.
    if (folderContains(folder, registry.programFolder()) ||
        folderContains(registry.programFolder() / datafile::kTemporaryFolder, folder))
        return "フォルダ“" + entry.folder + "”はプログラムのフォルダに関わるため変更できません。";
    return {};
}

void follow(DataIdentity* open, const std::string& oldName, const std::string& newName, const fs::path& folder) {
    // Only a non-temporary identity whose current name equals the old name, ignoring case, is
    // updated; the folder keeps the trailing slash that saveSiteData also writes.
    if (!open || open->temporary || !equalsNoCase(open->currentDataName, oldName)) return;
    open->currentDataName = newName;
    open->currentDataFolder = folderText(folder) + "/";
}

}  // namespace

fs::path renamedFolder(const fs::path& oldFolder, const std::string& newName) {
    // The folder is first put into folderText form and its parent is joined with the new name, so
    // the result is a sibling of the old folder: "/data/SiteA" with "SiteB" gives "/data/SiteB".
    return fs::path(folderText(oldFolder)).parent_path() / newName;
}

ChangeOutcome changeSavedData(SavedDataRegistry& registry, const std::string& name, const std::string& newName,
                              const fs::path& newParent, Prompter& prompter, DataIdentity* open) {
    auto entry = registry.find(name);
    if (!entry) return disabled("「" + name + "」は登録されていません。");
    // The comparison is exact, so a change of case alone still counts as renaming.
    const bool renaming = newName != entry->name;
    const bool moving = !newParent.empty();
    // An empty name, or the same name with no new parent, leaves nothing to change.
    if (newName.empty() || (!renaming && !moving)) return disabled("新しい名前を入力して下さい。");
    if (renaming) {
        // Each of the three name checks warns in a box and returns changed false with an empty
        // reason, unlike the folder checks below, which return a disabled reason.
        if (hasRenameForbiddenCharacter(newName)) {
            show(prompter, kForbiddenCharacters, kWarningCaption, PromptIcon::Warning);
            return {};
        }
        if (std::string why = nameRefusal(newName); !why.empty()) {
            show(prompter, why, kWarningCaption, PromptIcon::Warning);
            return {};
        }
        if (isReservedName(newName)) {
            show(prompter, kUnusableName, kUnusableNameCaption, PromptIcon::Warning);
            return {};
        }
    }
    // The folder checks come after the name checks, so a bad new name is reported first.
    if (std::string why = folderGuard(registry, *entry); !why.empty()) return disabled(why);
    // Another entry of that name would be overwritten in the registry.
    if (auto other = registry.find(newName); renaming && other && !equalsNoCase(other->name, entry->name)) {
        // A match that equals the entry's own name ignoring case is the entry itself (a change of
        // case), and it passes.
        show(prompter, "「" + newName + kNameTakenSuffix, kNameTakenCaption, PromptIcon::Warning);
        return {};
    }
    std::error_code ec;
    if (moving && !fs::is_directory(newParent, ec))
        return disabled("フォルダ " + newParent.string() + " が見つかりません。");
    const fs::path from(entry->folder);
    // A move puts newName under the absolute, normalised parent: parent "/backup" and name "SiteA"
    // give "/backup/SiteA". A rename stays in the old parent.
    const fs::path to = moving ? fs::absolute(newParent).lexically_normal() / newName : renamedFolder(from, newName);
    // symlink_status makes a dangling link at the target count as taken too.
    if (fs::exists(fs::symlink_status(to, ec))) {
        // A move never lands on anything that already exists.
        if (moving) return disabled(kTargetTaken);
        // A change of case names the same folder where names ignore case.
        if (!fs::equivalent(from, to, ec)) {
            show(prompter, "「" + newName + kNameTakenSuffix, kNameTakenCaption, PromptIcon::Warning);
            return {};
        }
    }
    // A folder moved into itself would copy itself without end.
    if (moving && folderContains(from, to)) return disabled("フォルダをそのフォルダ自身の中へは移動できません。");

    // Everything is checked: only now does anything change.
    try {
        // moveAcross falls back to copying and deleting when the target is on another file system.
        moveAcross(from, to);
    } catch (const fs::filesystem_error&) {
        // The failure is shown with the target path appended, and nothing further is changed.
        show(prompter, kRenameFailed + to.string(), kError, PromptIcon::Error);
        return {};
    }
    if (renaming) {
        // The description file follows the name, so the next start finds it.
        const fs::path oldDescription = to / (entry->name + ".exp");
        // A failed rename of the .exp is ignored through ec; the folder has already moved by then.
        if (fs::is_regular_file(oldDescription, ec)) fs::rename(oldDescription, to / (newName + ".exp"), ec);
    }
    // The section is read under the old name before that section is erased below.
    auto section = registry.description(entry->name);
    setEntry(section, "data_path", folderText(to));
    auto list = registry.list();
    // Entries are replaced in place, so the renamed entry keeps its position in the saved order.
    for (auto& e : list)
        if (equalsNoCase(e.name, entry->name)) e = {newName, folderText(to)};
    // Erased before it is written: a change of case names the same section.
    registry.ini().eraseSection(entry->name);
    registry.writeDescription(newName, section);
    registry.writeOrder(list);
    // Runs last, after the registry is written, so the open identity only follows a change that
    // has completed.
    follow(open, entry->name, newName, to);
    // Only a move is confirmed in a box; a plain rename ends without a message.
    if (moving) show(prompter, kMoved, kRenameCaption, PromptIcon::Information);
    return ChangeOutcome{true, {}};
}

ChangeOutcome renameSavedData(SavedDataRegistry& registry, const std::string& name, const std::string& newName,
                              Prompter& prompter, DataIdentity* open) {
    // The empty parent makes moving false, so only the name changes.
    return changeSavedData(registry, name, newName, {}, prompter, open);
}

ChangeOutcome moveSavedData(SavedDataRegistry& registry, const std::string& name, const fs::path& newParent,
                            Prompter& prompter, DataIdentity* open) {
    // The entry is looked up first so that its registered spelling is passed both as the name and
    // as the new name. That makes renaming false in changeSavedData, so only the parent changes.
    auto entry = registry.find(name);
    if (!entry) return disabled("「" + name + "」は登録されていません。");
    return changeSavedData(registry, entry->name, entry->name, newParent, prompter, open);
}

}  // namespace corvane
