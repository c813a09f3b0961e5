/*
 * Registers a copied saved-data folder from its description file. The file's stem becomes the name
 * and its parent folder becomes the data folder. The checks run in order and stop at the first
 * refusal, which is shown as a warning. On success the file's "site_data" keys, with data_path set
 * to the folder, become the name's section, and the name goes to the top of the list.
 */
#include "sitedata/saved_data_import.h"

#include "common/ascii.h"
#include "common/error.h"
#include "sitedata/data_files.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_names.h"
#include "sitedata/saved_data_texts.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace savedtext;

namespace {

// Always returns false, so each check can show its message and return in one statement.
bool refuse(Prompter& p, std::string text, const char* caption) {
    p.ask(PromptRequest{std::move(text), caption, PromptIcon::Warning, PromptButtons::Ok, PromptAnswer::Ok, true});
    return false;
}

}  // namespace

bool importSavedData(SavedDataRegistry& registry, const fs::path& descriptionFile, Prompter& prompter) {
    // Example: "/data/x/../Shop/Shop.exp" gives the name "Shop" and the folder "/data/Shop".
    const fs::path file = fs::absolute(descriptionFile).lexically_normal();
    const std::string name = file.stem().string();
    std::error_code ec;
    if (file.extension() != ".exp" || !fs::is_regular_file(file, ec))
        return refuse(prompter, "ファイル " + file.string() + " はサイトデータの説明ファイルではありません。", kError);
    if (equalsNoCase(name, datafile::kTemporaryFolder))
        return refuse(prompter, "「" + name + kBackupOnlySuffix, kBackupOnlyCaption);
    if (isReservedName(name)) return refuse(prompter, kUnusableName, kBackupOnlyCaption);
    if (std::string why = nameRefusal(name); !why.empty()) return refuse(prompter, why, kBackupOnlyCaption);
    if (registry.find(name)) return refuse(prompter, "「" + name + kImportTakenSuffix, kImportTakenCaption);
    const std::string folder = folderText(file.parent_path());
    // A folder already used by another entry is refused, because deleting either entry would take
    // the other's files.
    if (auto other = registry.findByFolder(folder))
        return refuse(prompter, "フォルダ“" + folder + kFolderInUseMiddle + other->name + kFolderInUseSuffix,
                      kImportTakenCaption);

    IniEntries keys = IniFile(file).entries(kDescriptionSection);
    const std::string* url = findEntry(keys, "URL");
    if (!url || url->empty())
        return refuse(prompter, "ファイル " + file.string() + " には開始アドレス（URL）がありません。", kBackupOnlyCaption);
    // data_path is set to where the file now lies, replacing any path carried over from the old
    // location.
    setEntry(keys, "data_path", folder);
    registry.writeDescription(name, keys);
    registry.put(name, folder, true);
    return true;
}

}  // namespace corvane
