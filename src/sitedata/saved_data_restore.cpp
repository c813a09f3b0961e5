/*
 * Rebuilds the temporary working folder from a saved folder so that a stopped run can continue
 * there. restoreSavedData refuses overlapping folders and a missing saved folder. It then
 * assembles the data files, the description and the TMP_ cache inside a Staging folder created
 * beside the temporary folder. Only after that does it delete the old temporary folder and rename
 * the staged one into its place. Staging deletes its folder on every exit unless it has been
 * released, so a thrown failure leaves no half-built folder behind.
 */
#include "sitedata/saved_data_restore.h"

#include <cstdlib>

#include "common/error.h"
#include "sitedata/data_files.h"
#include "sitedata/saved_data_registry.h"
#include "sitedata/saved_data_resume.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Removed with its content unless released.
class Staging {
public:
    explicit Staging(const fs::path& beside) {
        // The parent must exist before mkdtemp can create the folder inside it.
        fs::create_directories(beside.parent_path());
        // mkdtemp replaces the six X's in place with a unique suffix, so "/prog/Temp" becomes a
        // folder such as "/prog/Temp.restore-" plus six characters, inside the same parent as the
        // target.
        std::string pattern = beside.string() + ".restore-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw Error("作業フォルダを作成できません: " + pattern);
        path_ = pattern;
    }
    // Errors are ignored in the destructor, because throwing there could end the program while
    // another exception is unwinding.
    ~Staging() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    const fs::path& path() const { return path_; }
    // Clearing the path makes the destructor do nothing; this is called once the staged folder has
    // become the temporary folder.
    void release() { path_.clear(); }

private:
    fs::path path_;
};

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The working name a stopped run gives the file, which the crawler appends to.
std::string workingName(std::string_view stem) {
    // Error and Path take the working names from the datafile constants; every other stem keeps
    // its name with .cvx.
    if (stem == "Error") return std::string(datafile::kErrata);
    if (stem == "Path") return std::string(datafile::kFolderWork);
    return std::string(stem) + ".cvx";
}

}  // namespace

void restoreSavedData(const fs::path& savedFolder, const std::string& name, const fs::path& temporaryFolder,
                      const ExpansionLimit& limit) {
    if (folderContains(savedFolder, temporaryFolder) || folderContains(temporaryFolder, savedFolder))
        throw Error("保存データのフォルダと作業フォルダが重なっています: " + savedFolder.string());
    std::error_code ec;
    if (!fs::is_directory(savedFolder, ec)) throw Error("フォルダ " + savedFolder.string() + " が見つかりません。");

    Staging staging(temporaryFolder);
    try {
        for (std::string_view stem : kRestoredDataFiles) {
            const fs::path compressed = savedFolder / (std::string(stem) + ".cvz");
            const fs::path plain = savedFolder / (std::string(stem) + ".cvx");
            const fs::path target = staging.path() / workingName(stem);
            // A .cvz takes precedence and is expanded within limit; a stem with neither file is
            // left out.
            if (isFile(compressed)) expandFileToFile(compressed, target, limit);
            else if (isFile(plain)) fs::copy_file(plain, target);
        }
        const fs::path description = savedFolder / (name + ".exp");
        // Without it the crawler starts a description of its own.
        if (isFile(description)) fs::copy_file(description, staging.path() / datafile::kDescription);
        const fs::path cache = savedFolder / kResumeFolder;
        // symlink_status keeps a link named TMP_ from being followed and copied as a folder.
        if (fs::is_directory(fs::symlink_status(cache)))
            fs::copy(cache, staging.path() / kResumeFolder,
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks);

        // The old folder is removed only after everything has been staged; the rename then puts
        // the new folder in its place.
        fs::remove_all(temporaryFolder);
        fs::rename(staging.path(), temporaryFolder);
        staging.release();
    } catch (const fs::filesystem_error& e) {
        throw Error("保存データを作業フォルダに戻せません: " + std::string(e.what()));
    }
}

}  // namespace corvane
