/*
 * Deletes registered saved data after one yes/no question, one name at a time. Each name is looked
 * up, its name and folder are checked, and then only the files that belong to saved data are
 * removed from the folder. The entry, meaning its key and section, goes only when every such file
 * was removed or the folder no longer exists. Otherwise the entry stays and the reason is shown.
 * Every message goes through the prompter, and the outcome records a declined question or the
 * names deleted and refused.
 */
#include "sitedata/saved_data_delete.h"

#include <filesystem>

#include "sitedata/data_files.h"
#include "sitedata/saved_data_names.h"
#include "sitedata/saved_data_resume.h"
#include "sitedata/saved_data_texts.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace savedtext;

namespace {

// Shows a message with only an OK button; the answer is not used.
void show(Prompter& p, std::string text, const char* caption, PromptIcon icon) {
    p.ask(PromptRequest{std::move(text), caption, icon, PromptButtons::Ok, PromptAnswer::Ok, true});
}

// Why the folder may not be touched at all; empty when it may.
std::string guard(const SavedDataRegistry& registry, const std::string& name, const fs::path& folder) {
    // The checks run in order and the first hit gives the message: a symbolic link, a folder that
    // holds the program folder, a folder inside the temporary data folder, or a folder without
    // this name's description file.
    std::error_code ec;
    const std::string quoted = "フォルダ“" + folder.string() + "”";
    if (fs::is_symlink(folder, ec)) return quoted + "はシンボリックリンクのため削除しませんでした。";
    const fs::path home = registry.programFolder();
    if (folderContains(folder, home)) return quoted + "はプログラムのフォルダを含むため削除しませんでした。";
    if (folderContains(home / datafile::kTemporaryFolder, folder))
        return quoted + "は一時データのフォルダのため削除しませんでした。";
    if (!fs::is_regular_file(folder / (name + ".exp"), ec))
        return quoted + "にはデータ説明ファイル「" + name +
               ".exp」がないため、削除しませんでした。設定ファイルの登録内容が書き換えられた可能性があります。";
    return {};
}

}  // namespace

bool isSavedDataFile(const std::string& file, const std::string& name) {
    // The file name must be longer than the extension, so a file named just ".cvz" is not taken as
    // data.
    auto endsWith = [&](std::string_view ext) {
        return file.size() > ext.size() && std::string_view(file).substr(file.size() - ext.size()) == ext;
    };
    return endsWith(".cvz") || endsWith(".cvx") || file == name + ".exp" || file == kResumeList ||
           file == kResumeFolder || file == "Search.dbf" || file == "data.dbx" || file == "Tmp3" || file == "Tmp4";
}

DeleteOutcome deleteSavedData(SavedDataRegistry& registry, const std::vector<std::string>& names, Prompter& prompter) {
    DeleteOutcome out;
    if (names.empty()) return out;
    // One question covers all the names; when there is a single name, it is quoted in the
    // question.
    PromptRequest q{names.size() == 1 ? "フォルダ「" + names[0] + kDeleteOneQuestionSuffix : kDeleteManyQuestion,
                    "", PromptIcon::Question, PromptButtons::YesNo};
    if (prompter.ask(q) != PromptAnswer::Yes) {
        out.declined = true;
        return out;
    }
    for (const auto& asked : names) {
        // Names are looked up without regard to case, and the registered spelling is used from
        // here on.
        auto entry = registry.find(asked);
        if (!entry) {
            show(prompter, "「" + asked + "」は登録されていません。", kDeleteFailedCaption, PromptIcon::Error);
            out.refused.push_back(asked);
            continue;
        }
        const std::string& name = entry->name;
        if (std::string why = nameRefusal(name); !why.empty()) {
            show(prompter, "「" + name + "」: " + why, kDeleteFailedCaption, PromptIcon::Error);
            out.refused.push_back(name);
            continue;
        }
        const fs::path folder(entry->folder);
        std::error_code ec;
        // symlink_status does not follow a link, so a dangling link still counts as present and
        // goes on to the guard, which refuses links.
        if (!fs::exists(fs::symlink_status(folder, ec))) {
            registry.remove(name);
            out.deleted.push_back(name);
            continue;
        }
        if (std::string why = guard(registry, name, folder); !why.empty()) {
            show(prompter, why, kDeleteFailedCaption, PromptIcon::Error);
            out.refused.push_back(name);
            continue;
        }
        std::vector<std::string> kept;
        bool failed = false;
        // Only the folder's direct children are examined; anything not counted as saved data is
        // collected in kept and left in place.
        for (const auto& item : fs::directory_iterator(folder, ec)) {
            const std::string file = item.path().filename().string();
            if (!isSavedDataFile(file, name)) {
                kept.push_back(file);
                continue;
            }
            std::error_code rc;
            // A link is removed as a link, never followed.
            if (item.is_directory(rc) && !item.is_symlink(rc)) fs::remove_all(item.path(), rc);
            else fs::remove(item.path(), rc);
            if (rc) failed = true;
        }
        // On any listing or removal error the entry stays registered, so the deletion can be tried
        // again later.
        if (ec || failed) {
            show(prompter, "フォルダ“" + folder.string() + kDeleteFailedSuffix, kDeleteFailedCaption,
                 PromptIcon::Error);
            out.refused.push_back(name);
            continue;
        }
        // The folder itself is removed only when it held nothing but data files.
        if (kept.empty()) {
            fs::remove(folder, ec);
        } else {
            std::string list;
            for (auto& k : kept) list += "\n　" + k;
            show(prompter,
                 "フォルダ“" + folder.string() + "”にはサイトデータ以外のファイルがあるため、フォルダは残しました:" + list,
                 "", PromptIcon::Information);
        }
        // The entry is removed both when the folder went and when it was kept with other files.
        registry.remove(name);
        out.deleted.push_back(name);
    }
    return out;
}

}  // namespace corvane
